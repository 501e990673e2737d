/*
 * Works out a rectangle from its anchors, pivot and size difference, then turns it into a world
 * matrix and screen coordinates. rect() and localPosition() are recomputed through the parent
 * chain on every call; localToWorld() builds on them and caches its result, which positions,
 * corners and the screen helpers read. Any change to a stored value must reach Touch(), because
 * the cache is judged stale by the global layout version alone.
 */
#include "engine/core/rect_transform.h"

#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/game_object.h"

namespace eng {

RectTransform* RectTransform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->rect() : nullptr;
}

Rect RectTransform::ParentRect() const {
  RectTransform* p = parent();
  return p ? p->rect() : Rect{};
}

Rect RectTransform::rect() const {
  Rect pr = ParentRect();
  Vec2 size = Vec2::Scale(pr.size(), anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition_ - Vec2::Scale(sizeDelta_, pivot_); }
Vec2 RectTransform::offsetMax() const {
  return anchoredPosition_ + Vec2::Scale(sizeDelta_, Vec2(1, 1) - pivot_);
}

void RectTransform::SetOffsetMin(Vec2 v) {
  // The opposite corner must stay put, so size and position change together: with delta 100, pivot
  // 0.5 and position 0, a minimum of -30 gives offset 20, delta 80 and position 10, and
  // offsetMax() is still 50.
  Vec2 offset = v - offsetMin();
  sizeDelta_ -= offset;
  anchoredPosition_ += Vec2::Scale(offset, Vec2(1, 1) - pivot_);
  Touch();
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 offset = v - offsetMax();
  sizeDelta_ += offset;
  anchoredPosition_ += Vec2::Scale(offset, pivot_);
  Touch();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  Rect pr = ParentRect();
  if (axis == Axis::Horizontal)
    sizeDelta_.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
  else
    sizeDelta_.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
  Touch();
}

Vec3 RectTransform::localPosition() const {
  Rect pr = ParentRect();
  // With split anchors the reference point lies between them at the pivot's fraction, so it shifts
  // when the pivot or the parent's size changes.
  Vec2 anchorRef = pr.min() + Vec2::Scale(pr.size(), anchorMin_ + Vec2::Scale(anchorMax_ - anchorMin_, pivot_));
  return {anchorRef + anchoredPosition_, z_};
}

void RectTransform::SetLocalPosition(Vec3 p) {
  Vec3 cur = localPosition();
  anchoredPosition_ += p.xy() - cur.xy();
  z_ = p.z;
  Touch();
}

float RectTransform::eulerAnglesZ() const {
  float r = std::fmod(rotation_, 360.0f);
  if (r < 0) r += 360.0f;
  // Adding 360 to a tiny negative remainder can round to exactly 360, which would break the [0,
  // 360) range.
  return r >= 360.0f ? 0.0f : r;
}

const Affine& RectTransform::localToWorld() const {
  if (cachedVersion_ != layoutVersion_) {
    // Seen without perspective, the tilt only narrows the object's own x
    // axis; edge-on (cos within float noise of 0) it has no width at all.
    float narrow = tilt_ == 0 ? 1.0f : std::cos(tilt_ * kDeg2Rad);
    // An exact 0 makes the matrix singular, so the determinant test in
    // ScreenPointToLocalPointInRectangle rejects edge-on objects; a leftover near 4e-8 would pass
    // it.
    if (std::fabs(narrow) < 1e-6f) narrow = 0;
    Affine local = Affine::TRS(localPosition(), rotation_, {scale_.x * narrow, scale_.y});
    RectTransform* p = parent();
    cachedWorld_ = p ? p->localToWorld() * local : local;
    cachedVersion_ = layoutVersion_;
  }
  return cachedWorld_;
}

Vec3 RectTransform::position() const {
  const Affine& m = localToWorld();
  return {m.tx, m.ty, m.tz};
}

void RectTransform::SetPosition(Vec3 world) {
  RectTransform* p = parent();
  Vec3 local = p ? p->worldToLocal().Apply(world) : world;
  SetLocalPosition(local);
}

float RectTransform::rotation() const { return localToWorld().RotationDeg(); }
Vec2 RectTransform::lossyScale() const { return localToWorld().LossyScale(); }

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  Rect r = rect();
  const Affine& m = localToWorld();
  out[0] = m.Apply(Vec3{r.x, r.y, 0});
  out[1] = m.Apply(Vec3{r.x, r.y + r.height, 0});
  out[2] = m.Apply(Vec3{r.x + r.width, r.y + r.height, 0});
  out[3] = m.Apply(Vec3{r.x + r.width, r.y, 0});
}

void RectTransform::DriveAsCanvasRoot(Vec2 size, float scale, Vec3 position) {
  driven_ = true;
  // With coinciding anchors the parent's size adds nothing, so rect() has exactly the given size.
  anchorMin_ = anchorMax_ = {0, 0};
  pivot_ = {0.5f, 0.5f};
  sizeDelta_ = size;
  anchoredPosition_ = position.xy();
  z_ = position.z;
  rotation_ = 0;
  tilt_ = 0;
  scale_ = {scale, scale, 1};
  Touch();
}

namespace RectUtil {

Vec3 ScreenToWorld(Vec2 screen, const Camera* camera) {
  return camera ? camera->ScreenToWorldPoint(screen) : Vec3{screen, 0};
}

Vec2 WorldToScreen(Vec3 world, const Camera* camera) {
  return camera ? camera->WorldToScreenPoint(world) : world.xy();
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vec2 screen, const Camera* camera,
                                        Vec2& local) {
  const Affine& m = rt.localToWorld();
  // A matrix without an inverse leaves `local` untouched, so callers must check the result first.
  if (std::fabs(m.Determinant()) < 1e-12f) return false;
  local = m.Inverse().Apply(ScreenToWorld(screen, camera).xy());
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rt, Vec2 screen, const Camera* camera) {
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(rt, screen, camera, local)) return false;
  Rect r = rt.rect();
  // All four edges count as inside, so a point on a shared edge hits both neighbours.
  return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

Rect ScreenRect(const RectTransform& rt, const Camera* camera) {
  Vec3 c[4];
  rt.GetWorldCorners(c);
  // Rotation can make any corner the extreme one, hence all four are compared.
  Vec2 lo = WorldToScreen(c[0], camera), hi = lo;
  for (int i = 1; i < 4; ++i) {
    Vec2 s = WorldToScreen(c[i], camera);
    lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
    hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
  }
  return Rect::MinMax(lo, hi);
}

}  // namespace RectUtil
}  // namespace eng
