/*
 * Turns the mask's rectangle into a clip for drawing and a hit test for taps, both worked out by
 * RectUtil.
 */
#include "engine/ui/rect_mask.h"

#include "engine/core/game_object.h"

namespace eng {

Rect RectMask::ScreenClipRect(const Camera* camera) const {
  return RectUtil::ScreenRect(rect(), camera);
}

bool RectMask::IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) {
  if (!isActiveAndEnabled()) return true;
  return RectUtil::RectangleContainsScreenPoint(rect(), screenPoint, eventCamera);
}

}  // namespace eng
