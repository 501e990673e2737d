// Which interface elements lie under a screen point, front to back.
//
// Root canvases are asked from the one drawn last; inside a canvas the
// graphics are asked from the one drawn last (later in the hierarchy is in
// front). A graphic is hit when it is a raycast target, active and
// enabled, its rectangle contains the point as seen through its canvas's
// camera, and every enabled RaycastFilter on its object and its parents
// accepts the point. Canvas groups are filters too, with one rule of
// their own: above a group marked ignoreParentGroups no further group is
// asked (other filters still are).
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/core/camera.h"
#include "engine/core/game_object.h"

namespace eng {

class Canvas;
class Graphic;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  Ref<Canvas> canvas;             // the root canvas the graphic is drawn in
  Ref<const Camera> eventCamera;  // the canvas's camera; empty for an overlay canvas
  Vec2 screenPosition;
  int index = -1;                 // place in the front-to-back list
  bool isValid() const { return static_cast<bool>(gameObject); }
};

namespace GraphicRaycaster {

// Every hit at `screenPoint` (pixels, y up) across all root canvases,
// front first.
std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
// Adds the hits inside one root canvas to `out`, front first.
void Raycast(const Canvas& rootCanvas, Vec2 screenPoint, std::vector<RaycastResult>& out);
// Whether the filters on `object` and its parents let the point through.
bool PassesFilters(const GameObject& object, Vec2 screenPoint, const Camera* eventCamera);

}  // namespace GraphicRaycaster
}  // namespace eng
