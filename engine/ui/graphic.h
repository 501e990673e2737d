// Graphics: the user-interface elements that draw and take taps.
//
// A Graphic draws itself within its rectangle when the canvas it belongs to
// is drawn, front to back in hierarchy order (later siblings on top). The
// raycaster asks graphics with raycastTarget set, from the front, whether a
// screen point hits them: first the rectangle, then every RaycastFilter on
// the object and its parents (canvas groups, tap masks) until one says no.
#pragma once

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace eng {

class Camera;
class Canvas;
class Renderer;

// What a graphic needs to draw: the target, the camera of its canvas
// (nullptr for an overlay canvas) and the alpha of the canvas groups above it.
struct DrawContext {
  Renderer& renderer;
  const Camera* camera = nullptr;
  float groupAlpha = 1;
};

// Implemented by components that veto raycasts at some points (a tap mask
// that lets taps through transparent pixels, a canvas group that does not
// block). `screenPoint` is in screen pixels (y up); `eventCamera` is the
// camera of the canvas, or nullptr for an overlay canvas.
class RaycastFilter {
 public:
  virtual ~RaycastFilter() = default;
  virtual bool IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) = 0;
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  // The nearest canvas among this object and its parents.
  Canvas* canvas() const;
  // Draws the element; the default draws nothing.
  virtual void Draw(DrawContext& ctx);
  // Colour with the canvas groups' alpha applied.
  Color EffectiveColor(float groupAlpha) const { return color.WithAlpha(color.a * groupAlpha); }

  template <typename T>
  static void DeclareGraphicFields(FieldList<T>& f) {
    f.Add("color", static_cast<Color T::*>(&Graphic::color))
        .Add("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget));
  }
};

}  // namespace eng
