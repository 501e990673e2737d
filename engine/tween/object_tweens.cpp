/*
 * Starts tweens that move, turn and scale a game object, and stops them again. The starters differ
 * in the rect value they read and write, while TweenOf supplies the reference check and the tag.
 * KillTweensOf finds tweens by that same tag, so both sides must build it with TweenTargetId.
 */
#include "engine/tween/object_tweens.h"

namespace eng {

uint64_t TweenTargetId(const Object* object) {
  if (!object) return 0;
  ObjectId id = object->id();
  // The index fills the upper 32 bits and the generation the lower: index 3 with generation 2
  // gives 0x300000002.
  return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

Tween MoveTo(GameObject* object, Vec3 to, float seconds) {
  return TweenOf(object, to, seconds, [](GameObject& o) { return o.rect().position(); },
                 [](GameObject& o, Vec3 v) { o.rect().SetPosition(v); });
}

Tween MoveLocalTo(GameObject* object, Vec3 to, float seconds) {
  return TweenOf(object, to, seconds, [](GameObject& o) { return o.rect().localPosition(); },
                 [](GameObject& o, Vec3 v) { o.rect().SetLocalPosition(v); });
}

Tween MoveAnchoredTo(GameObject* object, Vec2 to, float seconds) {
  return TweenOf(object, to, seconds, [](GameObject& o) { return o.rect().anchoredPosition(); },
                 [](GameObject& o, Vec2 v) { o.rect().SetAnchoredPosition(v); });
}

Tween RotateTo(GameObject* object, float degrees, float seconds) {
  return TweenOf(object, degrees, seconds, [](GameObject& o) { return o.rect().localRotation(); },
                 [](GameObject& o, float v) { o.rect().SetLocalRotation(v); });
}

Tween ScaleTo(GameObject* object, Vec3 to, float seconds) {
  return TweenOf(object, to, seconds, [](GameObject& o) { return o.rect().localScale(); },
                 [](GameObject& o, Vec3 v) { o.rect().SetLocalScale(v); });
}

int KillTweensOf(GameObject* object, bool complete, bool includeComponents) {
  if (!object) return 0;
  int n = Tweens().KillTarget(TweenTargetId(object), complete);
  // Components have ids of their own, so the call above does not reach tweens tagged with them.
  if (includeComponents)
    for (size_t i = 0; i < object->componentCount(); ++i)
      n += Tweens().KillTarget(TweenTargetId(object->GetComponentAt(i)), complete);
  return n;
}

}  // namespace eng
