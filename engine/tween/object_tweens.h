// Tweens of scene objects: moves, rotations and scales.
//
// Each helper animates through a checked reference: when the object or the
// element is destroyed, its tween ends silently. Every tween is tagged with
// the object's id, so KillTweensOf(object) stops them all. The fades of UI
// elements are built the same way beside the elements (engine/ui/graphic_tweens.h),
// so this layer knows scene objects only.
#pragma once

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

namespace eng {

// The target id under which an object's tweens are kept.
uint64_t TweenTargetId(const Object* object);

// A tween of one value of `target` (read by `get`, written by `set`) to
// `to` in `seconds`, through a checked reference and tagged with the
// target's id; an empty tween for a null target.
template <typename T, typename V, typename Get, typename Set>
Tween TweenOf(T* target, V to, float seconds, Get get, Set set) {
  Ref<T> ref(target);
  if (!target) return {};
  return Tweens()
      .To<V>([ref, get] { return ref ? get(*ref.get()) : V{}; },
             [ref, set](V v) {
               if (T* t = ref.get()) set(*t, v);
             },
             to, seconds)
      .SetTarget(TweenTargetId(target), [ref] { return static_cast<bool>(ref); });
}

// World position of the object's pivot to `to` in `seconds`.
Tween MoveTo(GameObject* object, Vec3 to, float seconds);
// Position in the parent's space.
Tween MoveLocalTo(GameObject* object, Vec3 to, float seconds);
// Anchored position (rectangle layout units).
Tween MoveAnchoredTo(GameObject* object, Vec2 to, float seconds);
// Local rotation about z, in degrees (not wrapped: 0 to 720 turns twice).
Tween RotateTo(GameObject* object, float degrees, float seconds);
Tween ScaleTo(GameObject* object, Vec3 to, float seconds);
// Kills every tween started on `object` (and on its components, e.g. the
// fades of its graphics, when `includeComponents`).
int KillTweensOf(GameObject* object, bool complete = false, bool includeComponents = true);

}  // namespace eng
