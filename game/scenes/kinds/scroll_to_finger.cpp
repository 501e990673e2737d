/*
 * Holds two scroll views at the same normalised position by choosing a leader and copying its
 * position to the other. A change in either view asks RightLeads, and only a change of the leader
 * is copied; LateUpdate makes the same copy once a frame. The choice is kept in rightLed_, so
 * asking can change it, and when nothing points to a leader the last one stays.
 */
#include "game/scenes/kinds/scroll_to_finger.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/rect_transform.h"
#include "engine/input/input.h"
#include "game/scenes/kinds/game_logic_difference.h"

namespace game {

bool MouseOverControl::dragging() const {
  const auto* scroll = gameObject()->GetComponent<eng::ScrollRect>();
  return scroll && scroll->isDragging();
}

void ScrollToFinger::DeclareFields(eng::FieldList<ScrollToFinger>& f) {
  f.Add("levelLeft", &ScrollToFinger::levelLeft).Add("levelRight", &ScrollToFinger::levelRight);
}

void ScrollToFinger::DeclareOperations(eng::OperationList<ScrollToFinger>& op) {
  op.Add("ScrollFingerLeft", &ScrollToFinger::ScrollFingerLeft)
      .Add("ScrollFingerRight", &ScrollToFinger::ScrollFingerRight);
}

void ScrollToFinger::Start() {
  if (levelLeft) left_ = levelLeft->onValueChanged.Connect([this](eng::Vec2) { ScrollFingerLeft(); });
  if (levelRight) right_ = levelRight->onValueChanged.Connect([this](eng::Vec2) { ScrollFingerRight(); });
}

void ScrollToFinger::OnDestroy() {
  // The handlers capture `this`, so they must be cut off before the component is gone.
  left_.Disconnect();
  right_.Disconnect();
}

namespace {

bool Dragged(const eng::Ref<eng::ScrollRect>& scroll) {
  const auto* control = scroll ? scroll->gameObject()->GetComponent<MouseOverControl>() : nullptr;
  // A view without a MouseOverControl is asked directly, and a missing view counts as not dragged.
  return control ? control->dragging() : scroll && scroll->isDragging();
}

// Whether the screen point lies in the scroll view's viewport.
bool Under(const eng::ScrollRect& scroll, eng::Vec2 screen) {
  const eng::GameObject* view = scroll.viewport ? scroll.viewport.get() : scroll.gameObject();
  // World corners are compared with a screen point as they are, so this holds only where the
  // canvas's world units are screen pixels. Taking the extremes of all four corners makes their
  // order irrelevant; the edges count as inside.
  eng::Vec3 corners[4];
  view->rect().GetWorldCorners(corners);
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const eng::Vec3& c : corners) {
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  return screen.x >= x0 && screen.x <= x1 && screen.y >= y0 && screen.y <= y1;
}

}  // namespace

bool ScrollToFinger::ZoomFocus(eng::Vec2& focus) {
  if (eng::Input::touchCount() == 2) {
    // Two fingers come before the wheel and count even while they rest. Touches at (100, 200) and
    // (300, 400) give the focus (200, 300).
    focus = (eng::Input::GetTouch(0).position + eng::Input::GetTouch(1).position) * 0.5f;
    return true;
  }
  if (eng::Input::mouseScrollDelta().y == 0) return false;
  focus = eng::Input::mousePosition();
  return true;
}

bool ScrollToFinger::RightLeads() {
  // The order is the priority: a drag outranks a moving hint, which outranks a zoom. If both views
  // report a drag, the left one leads.
  if (Dragged(levelLeft)) {
    rightLed_ = false;
  } else if (Dragged(levelRight)) {
    rightLed_ = true;
  } else if (const GameLogicDifference* scene = GameLogicDifference::Instance(); scene && scene->moving) {
    rightLed_ = false;
  } else if (eng::Vec2 focus; levelRight && ZoomFocus(focus)) {
    // A focus anywhere outside the right view gives the lead to the left one, even if it is not
    // over the left view.
    rightLed_ = Under(*levelRight, focus);
  }
  return rightLed_;
}

void ScrollToFinger::Follow(eng::ScrollRect* from, eng::ScrollRect* to) {
  // Setting the follower's position may raise its own change signal; following_ turns that nested
  // call away.
  if (!from || !to || following_) return;
  const eng::Vec2 want = from->normalizedPosition(), has = to->normalizedPosition();
  // Positions closer than 0.0001 on both axes count as equal, so tiny differences do not cause a
  // write in each frame.
  if (std::abs(want.x - has.x) < 1e-4f && std::abs(want.y - has.y) < 1e-4f) return;
  following_ = true;
  // The follower's own glide has to end first, or it could carry the view away from the copied
  // position.
  to->StopMovement();
  to->SetNormalizedPosition(want);
  following_ = false;
}

void ScrollToFinger::ScrollFingerLeft() {
  if (!RightLeads()) Follow(levelLeft.get(), levelRight.get());
}

void ScrollToFinger::ScrollFingerRight() {
  if (RightLeads()) Follow(levelRight.get(), levelLeft.get());
}

void ScrollToFinger::LateUpdate() {
  if (RightLeads())
    Follow(levelRight.get(), levelLeft.get());
  else
    Follow(levelLeft.get(), levelRight.get());
}

}  // namespace game
