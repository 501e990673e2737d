// The world: every loaded scene object, the frame loop and its phases.
//
// One World exists at a time (World::Current()). Tick() runs one frame:
// time, fixed-rate steps, early systems (input and events), Start of new
// components, every Update, routine waits, LateUpdate, late systems
// (tweens, animation), drawing, end-of-frame waits, then destruction of
// what was destroyed this frame, then pending scene loads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/signal.h"

namespace eng {

enum class Phase { Early, Late, Draw };

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();

  // Creates an active object at the root of the active scene, or under `parent`.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Marks for destruction at the end of the frame.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  // Marks `object` for destruction `delaySeconds` of game time from now.
  void Destroy(GameObject* object, float delaySeconds);
  // Destroys now; never call it on an object whose code is running.
  void DestroyImmediate(GameObject* object);
  // The object (a root) survives scene loads from now on.
  void DontDestroyOnLoad(GameObject* object);

  // An active object by name or path ("Hint/timer"; a leading "/" anchors at
  // a root), in the persistent scene and the active scene.
  GameObject* Find(std::string_view nameOrPath) const;
  GameObject* FindIncludingInactive(std::string_view nameOrPath) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* FindWithTag(std::string_view tag) const;
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  // Visits every object depth first, roots in order, persistent scene first.
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;

  Scheduler& scheduler() { return scheduler_; }
  SceneManager& scenes() { return scenes_; }
  Scene& persistentScene() { return *persistent_; }

  // Runs one frame of `realDelta` seconds of platform time.
  void Tick(double realDelta);
  // Adds work run in a phase every frame, in the order added.
  void AddSystem(Phase phase, std::function<void()> fn);

  // Delivers application focus, pause and quit to every live component.
  void SendFocus(bool hasFocus);
  void SendPause(bool paused);
  void SendQuit();

  // For the frame loop: run component callbacks directly (tests step these).
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void RunFixedUpdates();
  void RunDestroys();

  // Objects built by a loader or template join the world through these.
  // Runs Awake/OnEnable under `root` if it is active in the hierarchy.
  void Activate(GameObject* root);
  void AdoptRoot(std::unique_ptr<GameObject> root, Scene* scene);

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;

  void RegisterComponent(Component* c);
  void Awaken(Component* c);
  void DeliverEnable(Component* c);
  void DeliverDisable(Component* c);
  void DestroyNow(GameObject* object);
  void DestroyComponentNow(Component* c);
  void TeardownTree(GameObject* object);
  template <typename F>
  void ForEachComponent(F&& fn);

  // Declared first so that it outlives every scene object that holds routines.
  Scheduler scheduler_;
  std::vector<Component*> live_;  // every registered component, in creation order; null = gone
  size_t deadLive_ = 0;
  SceneManager scenes_;
  std::unique_ptr<Scene> persistent_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  struct Timed {
    double at;
    Ref<GameObject> object;
  };
  std::vector<Timed> timedDestroys_;
  std::vector<std::function<void()>> systems_[3];
  double fixedAccumulator_ = 0;
  bool inFrame_ = false;
};

template <typename T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  ForEachObject([&](GameObject& o) {
    if (!includeInactive && !o.activeInHierarchy()) return;
    for (size_t i = 0; i < o.componentCount(); ++i)
      if (auto* t = dynamic_cast<T*>(o.GetComponentAt(i))) out.push_back(t);
  });
  return out;
}

template <typename T>
T* World::FindObjectOfType(bool includeInactive) const {
  auto all = FindObjectsOfType<T>(includeInactive);
  return all.empty() ? nullptr : all.front();
}

}  // namespace eng
