// Where a rectangle's local space lands on screen, for the graphics that
// build their meshes in screen pixels.
//
// Local points go through the rectangle's world transform and then through
// the canvas camera (none for an overlay canvas), so rotated, scaled and
// camera-drawn canvases all come out right.
#pragma once

#include "engine/base/math.h"
#include "engine/gfx/sprite.h"

namespace eng {

class Camera;
class RectTransform;

// `local` (in the rectangle's own space) as four screen corners, y up.
Quad ScreenQuadOf(const RectTransform& rt, const Rect& local, const Camera* camera);
// Screen pixels one local unit covers along the rectangle's x and y axes:
// the canvas scale factor, the camera zoom and every local scale together.
Vec2 ScreenPixelsPerUnit(const RectTransform& rt, const Camera* camera);
// Moves `quad` so that its lower-left corner sits on a whole pixel when it is
// axis-aligned on screen (crisp text); a rotated quad is left alone.
Quad SnapToPixels(const Quad& quad);

}  // namespace eng
