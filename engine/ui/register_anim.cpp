/*
 * Adds the animator and the grid layout to the component registry for RegisterEngineComponents.
 */
#include "engine/ui/register_anim.h"

#include "engine/core/fields.h"
#include "engine/ui/animator.h"
#include "engine/ui/grid_layout.h"

namespace eng {

void RegisterAnimationComponents() {
  ComponentRegistry& r = ComponentRegistry::Get();
  r.Register<Animator>();
  r.Register<GridLayout>();
}

}  // namespace eng
