/*
 * Collects hits by walking canvases and their graphics backwards, so the list comes out front
 * first without sorting. RaycastAll passes one output vector through Raycast for each root canvas,
 * and Raycast runs its flag and rectangle tests before PassesFilters climbs the parent chain.
 */
#include "engine/ui/graphic_raycaster.h"

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace eng::GraphicRaycaster {

bool PassesFilters(const GameObject& object, Vec2 screenPoint, const Camera* eventCamera) {
  bool groupsDone = false;
  for (const GameObject* o = &object; o; o = o->parent()) {
    bool stopGroupsAfterThis = false;
    for (size_t i = 0; i < o->componentCount(); ++i) {
      Component* c = o->GetComponentAt(i);
      auto* filter = dynamic_cast<RaycastFilter*>(c);
      // A disabled group is skipped before its ignoreParentGroups is read, so it cannot cut off
      // the groups above it.
      if (!filter || !c->enabled()) continue;
      if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
        if (groupsDone) continue;
        stopGroupsAfterThis |= group->ignoreParentGroups;
      }
      if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
    }
    // Raised only after the whole component list, so another group on the same object is still
    // asked, whatever the component order.
    groupsDone |= stopGroupsAfterThis;
  }
  return true;
}

void Raycast(const Canvas& rootCanvas, Vec2 screenPoint, std::vector<RaycastResult>& out) {
  GameObject* root = rootCanvas.gameObject();
  if (!root || !root->activeInHierarchy()) return;
  const Camera* camera = rootCanvas.eventCamera();
  std::vector<Graphic*> graphics = root->GetComponentsInChildren<Graphic>();
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
    Graphic* g = *it;
    if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
    GameObject* o = g->gameObject();
    if (!RectUtil::RectangleContainsScreenPoint(o->rect(), screenPoint, camera)) continue;
    if (!PassesFilters(*o, screenPoint, camera)) continue;
    RaycastResult r;
    r.gameObject = o;
    r.graphic = g;
    r.canvas = const_cast<Canvas*>(&rootCanvas);
    r.eventCamera = camera;
    r.screenPosition = screenPoint;
    // Counts from the start of the shared vector: after two hits on the front canvas, the next
    // canvas continues at 2.
    r.index = static_cast<int>(out.size());
    out.push_back(std::move(r));
  }
}

std::vector<RaycastResult> RaycastAll(Vec2 screenPoint) {
  std::vector<RaycastResult> out;
  std::vector<Canvas*> canvases = Canvas::RootCanvasesInDrawOrder();
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) Raycast(**it, screenPoint, out);
  return out;
}

}  // namespace eng::GraphicRaycaster
