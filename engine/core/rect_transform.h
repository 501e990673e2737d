// Rectangle transforms: where a scene object sits inside its parent.
//
// Each object's rectangle is placed by anchors (fractions of the parent's
// rectangle), a pivot (the fraction of its own rectangle its position
// refers to) and either offsets from the anchors or an anchored position and
// a size difference. Local position, rotation (degrees about z), tilt
// (degrees about the object's own vertical axis) and scale then give the
// world transform. The tilt is seen without perspective: a turn about the
// vertical axis narrows the object to cos(tilt) of its width, both ways
// alike, and at 90 degrees it is edge-on (nothing to draw or tap). Root objects of a canvas are driven by the
// canvas so that their world units are screen pixels (divided by the scale
// factor).
//
// World matrices are cached against one global layout version that every
// change bumps, so reading positions many times in a frame costs a lookup.
#pragma once

#include <cstdint>

#include "engine/base/math.h"

namespace eng {

class GameObject;
class Camera;

enum class Axis { Horizontal = 0, Vertical = 1 };

class RectTransform {
 public:
  explicit RectTransform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  RectTransform* parent() const;

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vec2 v) { anchorMin_ = v; Touch(); }
  void SetAnchorMax(Vec2 v) { anchorMax_ = v; Touch(); }
  void SetAnchors(Vec2 mn, Vec2 mx) { anchorMin_ = mn; anchorMax_ = mx; Touch(); }
  void SetPivot(Vec2 v) { pivot_ = v; Touch(); }
  void SetAnchoredPosition(Vec2 v) { anchoredPosition_ = v; Touch(); }
  void SetSizeDelta(Vec2 v) { sizeDelta_ = v; Touch(); }

  // Lower-left and upper-right corners relative to the anchors.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Sets the size on one axis keeping the anchors (sizeDelta absorbs it).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Convenience: the rectangle's size in local units.
  Vec2 size() const { return rect().size(); }
  void SetSize(Vec2 s) {
    SetSizeWithCurrentAnchors(Axis::Horizontal, s.x);
    SetSizeWithCurrentAnchors(Axis::Vertical, s.y);
  }

  // The rectangle in its own local space (the pivot at the origin).
  Rect rect() const;

  // Position of the pivot in the parent's local space; z is depth.
  Vec3 localPosition() const;
  void SetLocalPosition(Vec3 p);
  float localRotation() const { return rotation_; }
  // Rotation about z in degrees, read back in [0, 360).
  float eulerAnglesZ() const;
  void SetLocalRotation(float degrees) { rotation_ = degrees; Touch(); }
  // Turn about the object's own vertical axis in degrees (a card turning
  // away); applied before the rotation about z.
  float localTilt() const { return tilt_; }
  void SetLocalTilt(float degrees) { tilt_ = degrees; Touch(); }
  Vec3 localScale() const { return scale_; }
  void SetLocalScale(Vec3 s) { scale_ = s; Touch(); }
  float z() const { return z_; }

  // World space: screen pixels for an overlay canvas, world units under a camera.
  Vec3 position() const;
  void SetPosition(Vec3 world);
  float rotation() const;  // world rotation in degrees
  Vec2 lossyScale() const;
  const Affine& localToWorld() const;
  Affine worldToLocal() const { return localToWorld().Inverse(); }
  // The four corners in world space: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vec3 out[4]) const;

  Vec3 TransformPoint(Vec3 local) const { return localToWorld().Apply(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return worldToLocal().Apply(world); }

  // Set by a canvas on its root object; the canvas is the only caller.
  void DriveAsCanvasRoot(Vec2 size, float scale, Vec3 position);
  bool drivenByCanvas() const { return driven_; }

  // Increments on any change anywhere; caches compare against it.
  static uint64_t LayoutVersion() { return layoutVersion_; }
  static void Touch() { ++layoutVersion_; }

 private:
  Rect ParentRect() const;

  GameObject* owner_;
  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{}, sizeDelta_{100, 100};
  float z_ = 0;
  float rotation_ = 0;
  float tilt_ = 0;
  Vec3 scale_{1, 1, 1};
  bool driven_ = false;

  mutable Affine cachedWorld_;
  mutable uint64_t cachedVersion_ = 0;

  static inline uint64_t layoutVersion_ = 1;
};

// Conversions between screen points and rectangles. `camera` is the camera
// that draws the rectangle's canvas, or nullptr for an overlay canvas.
namespace RectUtil {
// World point of a screen point (z = the plane of the rectangle).
Vec3 ScreenToWorld(Vec2 screen, const Camera* camera);
Vec2 WorldToScreen(Vec3 world, const Camera* camera);
// Screen point into the rectangle's local space; false when it cannot be
// converted (a degenerate transform).
bool ScreenPointToLocalPointInRectangle(const RectTransform& rt, Vec2 screen, const Camera* camera,
                                        Vec2& local);
bool RectangleContainsScreenPoint(const RectTransform& rt, Vec2 screen, const Camera* camera);
// Bounding box of the rectangle on screen, in pixels (y up).
Rect ScreenRect(const RectTransform& rt, const Camera* camera);
}  // namespace RectUtil

}  // namespace eng
