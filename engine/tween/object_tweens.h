// Tweens of scene objects: moves, rotations, scales and fades.
//
// Each helper animates through a checked reference: when the object or the
// element is destroyed, its tween ends silently. Every tween is tagged with
// the object's id, so KillTweensOf(object) stops them all.
#pragma once

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

namespace eng {

class Graphic;

// The target id under which an object's tweens are kept.
uint64_t TweenTargetId(const Object* object);

// World position of the object's pivot to `to` in `seconds`.
Tween MoveTo(GameObject* object, Vec3 to, float seconds);
// Position in the parent's space.
Tween MoveLocalTo(GameObject* object, Vec3 to, float seconds);
// Anchored position (rectangle layout units).
Tween MoveAnchoredTo(GameObject* object, Vec2 to, float seconds);
// Local rotation about z, in degrees (not wrapped: 0 to 720 turns twice).
Tween RotateTo(GameObject* object, float degrees, float seconds);
Tween ScaleTo(GameObject* object, Vec3 to, float seconds);
// Alpha of a graphic's colour.
Tween FadeTo(Graphic* graphic, float alpha, float seconds);
Tween ColorTo(Graphic* graphic, Color to, float seconds);
// Kills every tween started on `object` (and on its graphics through the
// helpers above when `includeComponents`).
int KillTweensOf(GameObject* object, bool complete = false, bool includeComponents = true);

}  // namespace eng
