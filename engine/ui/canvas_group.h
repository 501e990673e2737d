// Canvas groups: one switch for a whole panel of interface elements.
//
// A group fades everything below it (alpha multiplies down the tree), can
// make its elements stop taking clicks (interactable) and can let taps
// pass through them to whatever lies behind (blocksRaycasts). A group
// marked ignoreParentGroups starts afresh: groups above it have no say.
// Disabled groups have no effect.
#pragma once

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/graphic.h"

namespace eng {

class CanvasGroup : public Component, public RaycastFilter, public AlphaGroup {
  HA_COMPONENT(CanvasGroup)
 public:
  float alpha = 1;  // 0..1
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  static void DeclareFields(FieldList<CanvasGroup>& f);

  // A group that does not block lets every point through to what lies below.
  bool IsRaycastLocationValid(Vec2 screenPoint, const Camera* eventCamera) override;

  // Drawing multiplies everything below by this group's alpha.
  float GroupAlpha() const override { return alpha; }
  bool IgnoresParentGroups() const override { return ignoreParentGroups; }

  // Product of the alphas of the enabled groups on `object` and its parents,
  // up to and including the first group that ignores its parents; 1 for none.
  static float EffectiveAlpha(const GameObject* object);
  // Whether every such group is interactable; true for none.
  static bool EffectiveInteractable(const GameObject* object);
};

}  // namespace eng
