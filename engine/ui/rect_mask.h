// Rectangle masks: the viewport of scroll views and other windows onto
// content that is larger than they are.
//
// While drawing, everything below the mask's object (the object itself
// included) is clipped to the mask's rectangle: the renderer clips to its
// bounding box on screen, so a rotated mask clips to the box around it.
// For taps the mask is a RaycastFilter: the raycaster asks the filters on
// a hit object and on all its parents, so a point outside the mask's
// rectangle misses every graphic below it. A disabled mask does neither.
#pragma once

#include "engine/base/math.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/ui/graphic.h"

namespace eng {

class RectMask : public Component, public RaycastFilter {
  HA_COMPONENT(RectMask)
 public:
  static void DeclareFields(FieldList<RectMask>&) {}

  // The clip for drawing through `camera`: the rectangle's bounding box in
  // screen pixels (y up).
  Rect ScreenClipRect(const Camera* camera) const;
  // True inside the rectangle (edges included) or when the mask is off.
  bool IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) override;
};

}  // namespace eng
