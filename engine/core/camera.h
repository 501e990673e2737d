// Cameras: orthographic views that map world units to screen pixels.
//
// A camera shows `orthographicSize` world units above and below its
// position across its viewport (a rectangle in 0..1 screen fractions). The
// main camera is the first enabled camera tagged "MainCamera".
#pragma once

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace eng {

class Camera : public Component {
  HA_COMPONENT(Camera)
 public:
  float orthographicSize = 360;
  Rect viewport{0, 0, 1, 1};
  float depth = 0;
  Color backgroundColor{0, 0, 0, 1};
  bool clearColor = true;

  static void DeclareFields(FieldList<Camera>& f);

  // The first enabled camera on an active object tagged "MainCamera", or nullptr.
  static Camera* main();

  // The viewport in screen pixels.
  Rect pixelRect() const;
  // World units per screen pixel.
  float UnitsPerPixel() const;
  Vec3 ScreenToWorldPoint(Vec2 screen) const;
  Vec2 WorldToScreenPoint(Vec3 world) const;
  // Screen point to viewport coordinates (0..1 across the viewport).
  Vec2 ScreenToViewportPoint(Vec2 screen) const;
  Vec2 WorldToViewportPoint(Vec3 world) const;
};

}  // namespace eng
