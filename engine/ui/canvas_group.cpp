/*
 * Folds the settings of the groups around an object into one value by walking from it towards the
 * root. Both static queries share that walk, ForEachGroup, and differ in how they fold: a product
 * for alpha, a logical and for interactable. Nothing is cached, so a changed field counts at the
 * next query.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"

namespace eng {
namespace {

// Calls `visit` on each enabled group from `object` upwards, stopping after
// a group that ignores its parents.
template <typename F>
void ForEachGroup(const GameObject* object, F&& visit) {
  for (const GameObject* o = object; o; o = o->parent()) {
    bool stop = false;
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      visit(*g);
      // Collected rather than acted on at once, so the other enabled groups on the same object
      // still count.
      stop |= g->ignoreParentGroups;
    }
    if (stop) return;
  }
}

}  // namespace

void CanvasGroup::DeclareFields(FieldList<CanvasGroup>& f) {
  f.Add("alpha", &CanvasGroup::alpha)
      .Add("interactable", &CanvasGroup::interactable)
      .Add("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Add("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

bool CanvasGroup::IsRaycastLocationValid(Vec2, const Camera*) { return blocksRaycasts; }

float CanvasGroup::EffectiveAlpha(const GameObject* object) {
  float a = 1;
  // Clamping comes before multiplying: alphas 0.5 and 3 give 0.5, not 1.5.
  ForEachGroup(object, [&](const CanvasGroup& g) { a *= Clamp01(g.alpha); });
  return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject* object) {
  bool on = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.interactable; });
  return on;
}

}  // namespace eng
