/*
 * Scrolls a content rectangle inside a viewport by shifting the content's anchored position.
 * Drags, the wheel, scrollbars and gliding each work out a distance in viewport units, which
 * MoveContent applies; the current position is measured from the bounds. Pointer events move the
 * content at once, and drags also add to dragMoved_. LateUpdate turns that sum into velocity or,
 * with no drag under way, glides or springs, then updates the bars and listeners if the position
 * changed.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace eng {
namespace {

constexpr float kEpsilon = 1e-3f;

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far past an edge the content shows when pulled `distance` past it:
// it follows at about half speed at first and never beyond half the view.
float Resisted(float distance, float viewSize) {
  // With a view of 400 the limit is 200, and a pull of 100 shows 200 * (1 - exp(-0.275)), about
  // 48. The floor of 1 avoids dividing by zero for an empty view.
  float limit = std::max(viewSize * 0.5f, 1.0f);
  float shown = limit * (1 - std::exp(-0.55f * std::fabs(distance) / limit));
  return std::copysign(shown, distance);
}

}  // namespace

void ScrollRect::DeclareFields(FieldList<ScrollRect>& f) {
  f.Add("content", &ScrollRect::content)
      .Add("viewport", &ScrollRect::viewport)
      .Add("horizontal", &ScrollRect::horizontal)
      .Add("vertical", &ScrollRect::vertical)
      .AddEnum("movementType", &ScrollRect::movementType,
               {{"unrestricted", MovementType::Unrestricted},
                {"elastic", MovementType::Elastic},
                {"clamped", MovementType::Clamped}})
      .Add("elasticity", &ScrollRect::elasticity)
      .Add("inertia", &ScrollRect::inertia)
      .Add("decelerationRate", &ScrollRect::decelerationRate)
      .Add("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .Add("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
      .Add("verticalScrollbar", &ScrollRect::verticalScrollbar);
}

// ---------------------------------------------------------------- geometry

const RectTransform& ScrollRect::ViewRect() const {
  GameObject* v = viewport.get();
  return v ? v->rect() : rect();
}

Rect ScrollRect::ViewBounds() const { return ViewRect().rect(); }

// Boxes the content's four corners in viewport space, so rotated or scaled content counts by the
// area it covers there. Without content the rectangle is empty.
Rect ScrollRect::ContentBounds() const {
  GameObject* c = content.get();
  if (!c) return {};
  Vec3 corners[4];
  c->rect().GetWorldCorners(corners);
  Affine toView = ViewRect().worldToLocal();
  Vec2 lo = toView.Apply(corners[0].xy()), hi = lo;
  for (int i = 1; i < 4; ++i) {
    Vec2 p = toView.Apply(corners[i].xy());
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return Rect::MinMax(lo, hi);
}

bool ScrollRect::Exceeds(int axis) const {
  return At(ContentBounds().size(), axis) > At(ViewBounds().size(), axis) + kEpsilon;
}

bool ScrollRect::Movable(int axis) const {
  bool allowed = axis == 0 ? horizontal : vertical;
  return allowed && content && Exceeds(axis);
}

// With a viewport of 0..100, content at -10..190 and a delta of 15, the lower edge would land at
// 5, so the offset is -5. Both edges cannot be off at once, because Movable only passes content
// larger than the view.
Vec2 ScrollRect::EdgeOffset(Vec2 delta) const {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted || !content) return offset;
  Rect v = ViewBounds(), c = ContentBounds();
  for (int a = 0; a < 2; ++a) {
    if (!Movable(a)) continue;
    float lo = At(c.min(), a) + At(delta, a), hi = At(c.max(), a) + At(delta, a);
    if (lo > At(v.min(), a) + kEpsilon)
      At(offset, a) = At(v.min(), a) - lo;
    else if (hi < At(v.max(), a) - kEpsilon)
      At(offset, a) = At(v.max(), a) - hi;
  }
  return offset;
}

void ScrollRect::MoveContent(Vec2 delta) {
  GameObject* c = content.get();
  if (!c || (delta.x == 0 && delta.y == 0)) return;
  // Viewport units to the units of the content's parent, where its
  // anchored position lives.
  Vec2 world = ViewRect().localToWorld().ApplyVector(delta);
  RectTransform* parent = c->rect().parent();
  Vec2 local = parent ? parent->worldToLocal().ApplyVector(world) : world;
  c->rect().SetAnchoredPosition(c->rect().anchoredPosition() + local);
}

bool ScrollRect::CursorInView(const PointerEventData& data, Vec2& local) const {
  return RectUtil::ScreenPointToLocalPointInRectangle(ViewRect(), data.position, data.pressEventCamera.get(), local);
}

// ---------------------------------------------------------------- position

float ScrollRect::Normalized(int axis) const {
  if (!content) return 0;
  Rect v = ViewBounds(), c = ContentBounds();
  float range = At(c.size(), axis) - At(v.size(), axis);
  if (range <= kEpsilon) return 0;
  // With a view of 0..100 and content 300 wide starting at -50, this is 50 / 200 = 0.25. While the
  // content is pulled past an edge, the result lies outside 0..1.
  return (At(v.min(), axis) - At(c.min(), axis)) / range;
}

void ScrollRect::SetNormalized(int axis, float value) {
  if (!content) return;
  Rect v = ViewBounds(), c = ContentBounds();
  float range = At(c.size(), axis) - At(v.size(), axis);
  if (range <= kEpsilon) return;
  if (movementType != MovementType::Unrestricted) value = Clamp01(value);
  Vec2 delta;
  At(delta, axis) = (At(v.min(), axis) - value * range) - At(c.min(), axis);
  // Otherwise a running glide would carry the content away from the position just set.
  At(velocity, axis) = 0;
  MoveContent(delta);
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
  SetNormalized(0, position.x);
  SetNormalized(1, position.y);
}

// ---------------------------------------------------------------- events

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
  if (data.button == PointerButton::Left) StopMovement();
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (data.button != PointerButton::Left || !content) return;
  if (!CursorInView(data, dragStartCursor_)) return;
  // OnDrag measures from this pair of starting points, not from event to event, so clamping and
  // resistance do not build up. A finger that went 30 past a clamped edge must come back 30 before
  // the content moves.
  dragStartContent_ = ContentBounds().min();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging_ || data.button != PointerButton::Left || !content) return;
  Vec2 cursor;
  if (!CursorInView(data, cursor)) return;
  Rect view = ViewBounds();
  // Where the finger would put the content, relative to where it is.
  Vec2 delta = dragStartContent_ + (cursor - dragStartCursor_) - ContentBounds().min();
  for (int a = 0; a < 2; ++a)
    if (!Movable(a)) At(delta, a) = 0;
  Vec2 offset = EdgeOffset(delta);
  if (movementType == MovementType::Clamped) {
    delta += offset;
  } else if (movementType == MovementType::Elastic) {
    for (int a = 0; a < 2; ++a) {
      float past = At(offset, a);
      // `past` leads back to the edge; taking the resisted part off it leaves that much showing.
      // In a view of 400, a pull of 100 gives past = -100, so delta changes by -100 + 48 and the
      // content stays 48 past the edge.
      if (past != 0) At(delta, a) += past - Resisted(past, At(view.size(), a));
    }
  }
  MoveContent(delta);
  dragMoved_ += delta;
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  if (data.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
  if (!content) return;
  Vec2 wheel = data.scrollDelta;
  Vec2 delta;
  if (vertical && !horizontal) {
    delta.y = -(std::fabs(wheel.y) >= std::fabs(wheel.x) ? wheel.y : wheel.x);
  } else if (horizontal && !vertical) {
    // The wheel turned away from the player reveals what is to the left.
    delta.x = std::fabs(wheel.y) >= std::fabs(wheel.x) ? wheel.y : -wheel.x;
  } else {
    delta = {-wheel.x, -wheel.y};
  }
  delta *= scrollSensitivity;
  for (int a = 0; a < 2; ++a)
    if (!Movable(a)) At(delta, a) = 0;
  // Measured at the place after the move, so the wheel also brings back content that a drag left
  // past an edge.
  delta += EdgeOffset(delta);
  MoveContent(delta);
}

// ---------------------------------------------------------------- frame

void ScrollRect::OnEnable() {
  ConnectScrollbars();
  // Recording the position keeps enabling from firing onValueChanged by itself; with no content
  // yet, the first LateUpdate that has some does fire.
  lastPosition_ = normalizedPosition();
  hasLastPosition_ = static_cast<bool>(content);
  SyncScrollbars(lastPosition_);
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity = {};
  hConnection_.Disconnect();
  vConnection_.Disconnect();
  // If these stayed set, ConnectScrollbars would take the bars for bound at the next enable and
  // leave them unconnected.
  boundH_ = nullptr;
  boundV_ = nullptr;
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  ConnectScrollbars();
  float dt = Time::unscaledDeltaTime();
  if (!dragging_ && dt > 0) {
    Vec2 move;
    Vec2 outside = EdgeOffset({});
    for (int a = 0; a < 2; ++a) {
      if (!Movable(a)) {
        At(velocity, a) = 0;
        continue;
      }
      float& v = At(velocity, a);
      if (movementType == MovementType::Elastic && At(outside, a) != 0) {
        // A critically damped spring towards the edge, solved exactly for this step.
        float omega = 2.0f / std::max(elasticity, 1e-3f);
        // d0 is the signed distance past the edge. With d0 = 10, v = 0, elasticity 0.1 and dt =
        // 0.05, omega is 20, k is 200 and decay about 0.368, so d1 comes to about 7.4 and v to
        // about -74.
        float d0 = -At(outside, a);
        float decay = std::exp(-omega * dt);
        float k = v + omega * d0;
        float d1 = (d0 + k * dt) * decay;
        v = (v - omega * k * dt) * decay;
        // The exponential never quite arrives, so the last half unit is snapped to the edge.
        if (std::fabs(d1) < 0.5f && std::fabs(v) < 1) d1 = v = 0;
        At(move, a) = d1 - d0;
      } else if (inertia) {
        // The power of dt makes the slowdown independent of the frame rate: at 0.135, half a
        // second leaves about 37% of the speed.
        v *= std::pow(std::max(decelerationRate, 0.0f), dt);
        if (std::fabs(v) < 1) v = 0;
        At(move, a) = v * dt;
      } else {
        v = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // Also brings back content that a resize or zoom left outside.
      Vec2 offset = EdgeOffset(move);
      for (int a = 0; a < 2; ++a)
        if (At(offset, a) != 0) {
          At(move, a) += At(offset, a);
          At(velocity, a) = 0;
        }
    }
    MoveContent(move);
  }
  if (dragging_ && dt > 0) {
    // Blends in this frame's speed, about a sixth of it at 60 frames per second, so one uneven
    // frame before release does not decide the flick. Holding the finger still lets the velocity
    // fade.
    if (inertia) velocity = Vec2::Lerp(velocity, dragMoved_ / dt, std::min(1.0f, dt * 10));
    else velocity = {};
  }
  dragMoved_ = {};

  Vec2 position = normalizedPosition();
  if (!hasLastPosition_ || position != lastPosition_) {
    lastPosition_ = position;
    hasLastPosition_ = true;
    SyncScrollbars(position);
    onValueChanged.Emit(position);
  }
}

// ---------------------------------------------------------------- scrollbars

void ScrollRect::ConnectScrollbars() {
  if (horizontalScrollbar.get() != boundH_.get()) {
    boundH_ = horizontalScrollbar;
    hConnection_ = boundH_ ? boundH_->onValueChanged.Connect([this](float v) { SetHorizontalNormalizedPosition(v); })
                           : Connection();
  }
  if (verticalScrollbar.get() != boundV_.get()) {
    boundV_ = verticalScrollbar;
    vConnection_ = boundV_ ? boundV_->onValueChanged.Connect([this](float v) { SetVerticalNormalizedPosition(v); })
                           : Connection();
  }
}

// The bars must not notify here: their signals lead back to SetNormalized, which would stop the
// glide and clamp an elastic pull.
void ScrollRect::SyncScrollbars(Vec2 position) {
  if (Scrollbar* h = horizontalScrollbar.get()) h->SetValueWithoutNotify(position.x);
  if (Scrollbar* v = verticalScrollbar.get()) v->SetValueWithoutNotify(position.y);
}

}  // namespace eng
