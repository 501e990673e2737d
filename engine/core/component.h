// Components: the behaviours that scene objects carry.
//
// The World calls, in this order over an object's life: Awake when the
// object is first active (set-up), OnEnable, Start before the first Update,
// then Update / LateUpdate / FixedUpdate each frame while enabled and
// active, OnDisable when it stops being so, and OnDestroy at the end. Focus
// changes and application quit reach every live component.
//
// A component owns the routines it starts and the connections it keeps;
// destroying it ends both.
#pragma once

#include <cstddef>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"

namespace eng {

class GameObject;
class RectTransform;
class World;

// Declares a component kind's type name, used by scene files and dumps.
#define HA_COMPONENT(Type)                                        \
 public:                                                          \
  static constexpr const char* kTypeName = #Type;                 \
  const char* TypeName() const override { return kTypeName; }     \
                                                                  \
 private:

class Component : public Object {
 public:
  Component();
  ~Component() override;

  virtual const char* TypeName() const = 0;
  // Adds what a dump of the scene should show of this component ("text",
  // "picture", "interactable", ...) to the object's entry.
  virtual void Describe(nlohmann::json& /*entry*/) const {}

  GameObject* gameObject() const { return owner_; }
  RectTransform& rect() const;
  World* world() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool destroyPending() const { return destroyPending_; }

  // Starts a routine owned by this component and runs it to its first wait.
  // On an inactive object nothing starts and a debug line says so.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  // Keeps `connection` alive as long as this component.
  void Keep(Connection connection) { connections_.push_back(std::move(connection)); }
  template <typename... Args, typename F>
  void Listen(Signal<Args...>& signal, F&& f) {
    Keep(signal.Connect(std::forward<F>(f)));
  }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}

 private:
  friend class World;
  friend struct BuildAccess;
  friend class GameObject;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableDelivered_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyPending_ = false;
  size_t liveIndex_ = static_cast<size_t>(-1);
  std::vector<RoutineHandle> routines_;
  std::vector<Connection> connections_;
};

// Gives a component kind its class-wide Instance. The component publishes
// itself when it chooses (usually in Awake); the instance reads as nullptr
// once that component is destroyed.
template <typename T>
class SingleInstance {
 public:
  static T* Instance() { return instance_.get(); }

 protected:
  void PublishInstance(T* self) { instance_ = self; }
  void WithdrawInstance(T* self) {
    if (instance_.get() == self) instance_.reset();
  }

 private:
  static inline Ref<T> instance_;
};

}  // namespace eng
