#include "engine/tween/object_tweens.h"

#include "engine/ui/graphic.h"

namespace eng {

uint64_t TweenTargetId(const Object* object) {
  if (!object) return 0;
  ObjectId id = object->id();
  return (static_cast<uint64_t>(id.index) << 32) | id.generation;
}

namespace {

template <typename T, typename V, typename Get, typename Set>
Tween Make(T* target, V to, float seconds, Get get, Set set) {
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

}  // namespace

Tween MoveTo(GameObject* object, Vec3 to, float seconds) {
  return Make(object, to, seconds, [](GameObject& o) { return o.rect().position(); },
              [](GameObject& o, Vec3 v) { o.rect().SetPosition(v); });
}

Tween MoveLocalTo(GameObject* object, Vec3 to, float seconds) {
  return Make(object, to, seconds, [](GameObject& o) { return o.rect().localPosition(); },
              [](GameObject& o, Vec3 v) { o.rect().SetLocalPosition(v); });
}

Tween MoveAnchoredTo(GameObject* object, Vec2 to, float seconds) {
  return Make(object, to, seconds, [](GameObject& o) { return o.rect().anchoredPosition(); },
              [](GameObject& o, Vec2 v) { o.rect().SetAnchoredPosition(v); });
}

Tween RotateTo(GameObject* object, float degrees, float seconds) {
  return Make(object, degrees, seconds, [](GameObject& o) { return o.rect().localRotation(); },
              [](GameObject& o, float v) { o.rect().SetLocalRotation(v); });
}

Tween ScaleTo(GameObject* object, Vec3 to, float seconds) {
  return Make(object, to, seconds, [](GameObject& o) { return o.rect().localScale(); },
              [](GameObject& o, Vec3 v) { o.rect().SetLocalScale(v); });
}

Tween FadeTo(Graphic* graphic, float alpha, float seconds) {
  return Make(graphic, alpha, seconds, [](Graphic& g) { return g.color.a; },
              [](Graphic& g, float a) { g.color.a = a; });
}

Tween ColorTo(Graphic* graphic, Color to, float seconds) {
  return Make(graphic, to, seconds, [](Graphic& g) { return g.color; }, [](Graphic& g, Color c) { g.color = c; });
}

int KillTweensOf(GameObject* object, bool complete, bool includeComponents) {
  if (!object) return 0;
  int n = Tweens().KillTarget(TweenTargetId(object), complete);
  if (includeComponents)
    for (size_t i = 0; i < object->componentCount(); ++i)
      n += Tweens().KillTarget(TweenTargetId(object->GetComponentAt(i)), complete);
  return n;
}

}  // namespace eng
