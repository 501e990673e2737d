// Tweens: a value animated over time through a getter and a setter.
//
// The manager knows nothing of scene objects, images or sounds. A tween
// reads its start value through `getter`, writes each frame through
// `setter`, and knows what it animates only by a target id (to kill every
// tween of a target at once) and an `alive` check. Whoever owns the target
// passes a check that turns false when the target is gone; from then on the
// tween ends silently: no setter, no update or completion call. That is what
// makes it safe to animate an object that a later frame destroys.
//
// Object-specific helpers are thin wrappers over this, for example:
//
//   Tween MoveTo(ObjectRef obj, Vec3 to, float seconds) {   // a checked handle
//     return Tweens()
//         .To<Vec3>([obj] { return obj->localPosition(); },
//                   [obj](Vec3 p) { obj->SetLocalPosition(p); }, to, seconds)
//         .SetTarget(obj.Id(), [obj] { return obj.IsAlive(); });
//   }
//   Tween FadeTo(ImageRef img, float alpha, float seconds);   // same shape
//   MoveTo(key, {0, 40, 0}, 0.3f).SetRelative().SetEase(Ease::OutBack)
//       .OnComplete([] { ... });
//
// Timing: a tween waits out its delay, then starts: it runs OnStart, THEN
// reads its start value (so OnStart may put the object in place), then
// plays. A frame's time left over after the delay is played, not lost.
// Each frame sets the value, then runs OnUpdate; the last frame sets the
// final value, runs OnUpdate, then OnComplete. Scaled tweens use the
// engine's scaled delta (time scale 0 freezes them), unscaled ones the real
// delta (pause menus, the hint button).
//
// Callbacks may freely create, kill and complete tweens, their own and
// their target's included. A tween created during Update first moves on the
// next Update. Handles are index + generation, never pointers to the tween:
// holding one after its tween ended is safe and every call on it is a no-op.
// A handle must not outlive its manager (the game's one lives for the run).
//
// Main thread only. Storage is a pool of slots in fixed-size chunks plus a
// dense list of the live ones, so Update allocates nothing and never moves
// a tween whose callback is running.
#pragma once

#include "engine/base/math.h"
#include "engine/tween/easing.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace eng {

// How a looping tween starts each loop after the first.
enum class LoopType : uint8_t {
  Restart,      // from the start value again
  PingPong,     // back to the start value, the curve played backwards, and forth again
  Incremental,  // on from where the last loop ended, by the same change
};

template <typename T>
concept Tweenable = std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> ||
                    std::same_as<T, Color>;

class TweenManager;

// Handle to one tween; cheap to copy. The Set/On calls configure the tween
// and return the handle for chaining; call them before the next Update
// (SetDelay, SetRelative and the start-time parts do nothing once started).
class Tween {
 public:
  Tween() = default;  // refers to no tween; every call on it is a no-op

  Tween SetEase(Ease ease) const;
  // Custom curve, used as given (its value at 1 is where the tween ends).
  Tween SetEase(EaseCurve curve) const;
  // Seconds to wait before starting; once, not per loop.
  Tween SetDelay(float seconds) const;
  // Total number of plays (0 and 1: once); -1 plays until killed.
  Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
  // 'to' (or 'from' for From) is an offset from the start value.
  Tween SetRelative(bool relative = true) const;
  // Runs on real time, ignoring the time scale.
  Tween SetUnscaled(bool unscaled = true) const;
  // Once, when the delay is over, before the start value is read.
  Tween OnStart(std::function<void()> fn) const;
  // Every frame the tween moves, after the value is set.
  Tween OnUpdate(std::function<void()> fn) const;
  // Once, after the final value is set; not when killed without completing.
  Tween OnComplete(std::function<void()> fn) const;
  // Groups the tween under `targetId` (0 = none) for KillTarget; `alive`
  // (optional) is asked every frame and the tween ends silently once false.
  Tween SetTarget(uint64_t targetId, std::function<bool()> alive = {}) const;

  // Ends the tween. complete=true first jumps to the final value (of the
  // current loop when looping forever) and runs OnComplete.
  void Kill(bool complete = false) const;
  void Pause() const;
  void Resume() const;
  // True from creation until it completes or is killed (paused included).
  bool IsActive() const;
  bool IsPaused() const;

  bool operator==(const Tween&) const = default;

 private:
  friend class TweenManager;
  Tween(TweenManager* manager, uint32_t index, uint32_t generation)
      : manager_(manager), index_(index), generation_(generation) {}
  TweenManager* manager_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// The value of a tween of any kind, as up to four floats.
struct TweenValue {
  float c[4] = {0, 0, 0, 0};
};
using TweenGetter = std::variant<std::function<float()>, std::function<Vec2()>,
                                 std::function<Vec3()>, std::function<Color()>>;
using TweenSetter = std::variant<std::function<void(float)>, std::function<void(Vec2)>,
                                 std::function<void(Vec3)>, std::function<void(Color)>>;

template <Tweenable T>
TweenValue PackTweenValue(T v) {
  if constexpr (std::same_as<T, float>) return {{v, 0, 0, 0}};
  else if constexpr (std::same_as<T, Vec2>) return {{v.x, v.y, 0, 0}};
  else if constexpr (std::same_as<T, Vec3>) return {{v.x, v.y, v.z, 0}};
  else return {{v.r, v.g, v.b, v.a}};
}

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Animates from the value read at start to `to` over `duration` seconds
  // (negative reads as 0; 0 ends on the next Update). Eases with
  // kDefaultEase unless told otherwise. The getter and setter are kept
  // until the tween ends and are called only while its target is alive.
  template <Tweenable T>
  Tween To(std::type_identity_t<std::function<T()>> getter,
           std::type_identity_t<std::function<void(T)>> setter, T to, float duration) {
    return Create(TweenGetter(std::in_place_type<std::function<T()>>, std::move(getter)),
                  TweenSetter(std::in_place_type<std::function<void(T)>>, std::move(setter)),
                  PackTweenValue(to), duration, false);
  }
  // Animates from `from` to the value read at start; the first frame jumps
  // to `from`.
  template <Tweenable T>
  Tween From(std::type_identity_t<std::function<T()>> getter,
             std::type_identity_t<std::function<void(T)>> setter, T from, float duration) {
    return Create(TweenGetter(std::in_place_type<std::function<T()>>, std::move(getter)),
                  TweenSetter(std::in_place_type<std::function<void(T)>>, std::move(setter)),
                  PackTweenValue(from), duration, true);
  }

  // Moves every tween by one frame: scaled tweens by `scaledDelta`,
  // unscaled ones by `unscaledDelta` (seconds, negative reads as 0). Not to
  // be called from a tween callback.
  void Update(float scaledDelta, float unscaledDelta);

  bool IsActive(Tween tween) const;
  void Kill(Tween tween, bool complete = false);
  // Kills every tween of a target (none for id 0); returns how many.
  int KillTarget(uint64_t targetId, bool complete = false);
  int KillAll(bool complete = false);
  // Kills every tween and frees what their callbacks hold right away
  // (scene unload, shutdown). Not from a tween callback.
  void Clear();
  // Tweens neither completed nor killed.
  int ActiveCount() const;

 private:
  friend class Tween;
  struct Slot;

  Tween Create(TweenGetter getter, TweenSetter setter, TweenValue value, float duration,
               bool isFrom);
  Slot* Find(Tween tween) const;
  Slot& SlotAt(uint32_t index) const;
  void Step(Slot& s, float dt);
  bool Begin(Slot& s, uint32_t generation);
  void Finish(Slot& s);
  void Complete(Slot& s, uint32_t generation);
  void End(Slot& s);
  void Release(uint32_t index);
  bool TargetAlive(const Slot& s) const;
  TweenValue ValueAt(const Slot& s, float t) const;

  std::vector<std::unique_ptr<Slot[]>> chunks_;
  uint32_t slotCount_ = 0;        // slots made so far, across chunks
  std::vector<uint32_t> active_;  // slots in play or dead but not yet released, in creation order
  std::vector<uint32_t> free_;
  int activeCount_ = 0;
  bool updating_ = false;
  int dispatching_ = 0;  // depth of callbacks running right now
};

// The game's manager; the engine updates it once per frame and clears it
// at shutdown. Never destroyed, so exit order cannot bite callbacks.
TweenManager& Tweens();

}  // namespace eng
