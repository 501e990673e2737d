/*
 * Keeps the object tree alive and drives its components: activation callbacks, re-parenting, path
 * lookup, destruction and the order of work in a frame. Parents and scenes own objects; live_
 * holds raw component pointers beside them, and the update passes walk that list. Awake and
 * OnEnable are delivered as soon as an object is active in a scene, Start waits for RunStarts in a
 * Tick, and Destroy only queues until RunDestroys. Callbacks may change the tree while it is being
 * walked, so the walks go by index or over moved-out lists and ask Ref handles whether an object
 * still exists.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>

#include "engine/base/log.h"
#include "engine/core/time.h"

namespace eng {
namespace {
// Set by the World constructor and cleared at the end of its destructor. Component destructors
// reach the world through it and must cope with null.
World* gCurrent = nullptr;

// Empty parts are dropped, so "/a//b/" gives "a" and "b", and "/" gives nothing. The views point
// into the caller's text, which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}
}  // namespace

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(std::string name, World* world) : name_(std::move(name)), world_(world) {}

GameObject::~GameObject() {
  // Children first, then components, so no component outlives its object.
  children_.clear();
  components_.clear();
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

Scene* GameObject::scene() const { return scene_; }

// Callbacks go out only when the effective state changes. Under an inactive parent the flag flips
// silently and takes effect when the parent is switched on.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  bool now = activeInHierarchy();
  if (was != now && scene_) PropagateActive(now);
}

// Delivers a change of effective state to this object's components first, then down the tree. A
// callback may switch the object again or destroy it, so the state and the Ref are asked anew
// between deliveries instead of trusting nowActive.
void GameObject::PropagateActive(bool nowActive) {
  Ref<GameObject> self(this);
  for (size_t i = 0; i < components_.size() && self; ++i) {
    Component* c = components_[i].get();
    if (nowActive) {
      if (activeInHierarchy()) {
        world_->Awaken(c);
        if (self && c->enabled_ && activeInHierarchy()) world_->DeliverEnable(c);
      }
    } else {
      world_->DeliverDisable(c);
      // Switching an object off ends its routines, whereas SetEnabled(false) on a component only
      // delivers OnDisable.
      c->StopAllRoutines();
    }
  }
  for (size_t i = 0; self && i < children_.size(); ++i) {
    GameObject* child = children_[i].get();
    // A child whose own switch is off was inactive before and stays so, hence its whole branch is
    // skipped. The second test stops the descent when a callback has reversed the state meanwhile.
    if (child->activeSelf_ && activeInHierarchy() == nowActive) child->PropagateActive(nowActive);
  }
}

GameObject* GameObject::GetChild(size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

int GameObject::GetSiblingIndex() const {
  // An object with neither parent nor scene falls back to its own children, where it cannot be
  // found, so the result is 0.
  const auto& list = parent_ ? parent_->children_ : scene_ ? scene_->roots_ : children_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return 0;
}

// The index counts positions after the object has been taken out: moving A to 2 in A B C D leaves
// B C D, then gives B C A D. Values out of range are clamped.
void GameObject::SetSiblingIndex(int index) {
  auto* list = parent_ ? &parent_->children_ : scene_ ? &scene_->roots_ : nullptr;
  if (!list) return;
  int from = GetSiblingIndex();
  int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
  if (from == to) return;
  auto moving = std::move((*list)[from]);
  list->erase(list->begin() + from);
  list->insert(list->begin() + to, std::move(moving));
  RectTransform::Touch();
}

// The huge index relies on the clamp in SetSiblingIndex to land on the last place.
void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

bool GameObject::IsChildOf(const GameObject* other) const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o == other) return true;
  return false;
}

// Looks below this object only and takes the first match at each level without backtracking: if
// the first "a" has no "b", "a/b" fails even when a second "a" has one. An empty path returns this
// object itself.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* cur = this;
  for (std::string_view part : SplitPath(path)) {
    const GameObject* next = nullptr;
    for (const auto& c : cur->children_)
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    // "name[k]": the k-th (from 0) of the children sharing that name, unless
    // a child is literally called so.
    if (!next && part.size() > 3 && part.back() == ']') {
      // For "item[2]" the bracket is at 4 and the size is 7, so the number is the 7 - 4 - 2 = 1
      // character after the bracket.
      const size_t open = part.rfind('[');
      int k = 0;
      if (open != std::string_view::npos && open > 0 &&
          ParseInt(std::string(part.substr(open + 1, part.size() - open - 2)), k) && k >= 0) {
        const std::string_view name = part.substr(0, open);
        // k goes down only on children with the right name, because the name is tested first; with
        // k = 2 the third such child is taken.
        for (const auto& c : cur->children_)
          if (c->name_ == name && k-- == 0) {
            next = c.get();
            break;
          }
      }
    }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::Path() const {
  std::string p = name_;
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

// Counts the earlier siblings of the same name at each level and adds that count only when it is
// above 0. The third "item" under "bag" gives "bag/item[2]", the first just "bag/item". The
// topmost object gets no index.
std::string GameObject::ReferencePath() const {
  std::string p;
  for (const GameObject* o = this; o; o = o->parent_) {
    std::string part = o->name_;
    if (o->parent_) {
      int k = 0;
      for (const auto& c : o->parent_->children_) {
        if (c.get() == o) break;
        if (c->name_ == o->name_) ++k;
      }
      if (k > 0) part += "[" + std::to_string(k) + "]";
    }
    p = p.empty() ? part : part + "/" + p;
  }
  return p;
}

// Takes ownership and appends when the index is out of range. The whole subtree takes over this
// object's scene, but no activation callbacks run here; SetParent delivers them afterwards.
void GameObject::AttachChild(std::unique_ptr<GameObject> child, int index) {
  GameObject* raw = child.get();
  raw->parent_ = this;
  if (index < 0 || index > static_cast<int>(children_.size())) index = static_cast<int>(children_.size());
  children_.insert(children_.begin() + index, std::move(child));
  std::function<void(GameObject*)> setScene = [&](GameObject* o) {
    o->scene_ = scene_;
    for (auto& c : o->children_) setScene(c.get());
  };
  setScene(raw);
  RectTransform::Touch();
}

// Hands ownership to the caller, or returns null when the object is not a direct child. The scene
// pointer is left as it was, which SetParent relies on.
std::unique_ptr<GameObject> GameObject::DetachChild(GameObject* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it)
    if (it->get() == child) {
      auto owned = std::move(*it);
      children_.erase(it);
      owned->parent_ = nullptr;
      RectTransform::Touch();
      return owned;
    }
  return nullptr;
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf also answers true for the object itself, so this refuses self-parenting along with
  // longer cycles.
  if (newParent && newParent->IsChildOf(this)) {
    LogError("SetParent: '{}' cannot become a child of its own descendant '{}'", Path(), newParent->Path());
    return;
  }
  // Position, rotation, scale and active state are read before the detach, because all of them
  // depend on the old chain of parents.
  Vec3 worldPos = rect_.position();
  float worldRot = rect_.rotation();
  Vec2 worldScale = rect_.lossyScale();
  bool wasActive = activeInHierarchy();

  std::unique_ptr<GameObject> self;
  if (parent_) {
    self = parent_->DetachChild(this);
  } else if (scene_) {
    self = scene_->TakeRoot(this);
  }
  if (!self) {
    LogError("SetParent: '{}' is not owned by a scene", Path());
    return;
  }
  if (newParent) {
    newParent->AttachChild(std::move(self), -1);
  } else {
    // The object came from a parent here, and DetachChild kept its scene pointer, so it becomes a
    // root of the scene it was already in.
    Scene* target = scene_ ? scene_ : world_->scenes().activeScene();
    world_->AdoptRoot(std::move(self), target);
  }
  if (worldPositionStays) {
    RectTransform* p = rect_.parent();
    Vec2 ps = p ? p->lossyScale() : Vec2{1, 1};
    float pr = p ? p->rotation() : 0;
    // Local values are worked back from the new parent: world rotation 90 under a parent at 30
    // gives 60, and world scale 6 under scale 2 gives 3. An axis where the parent's scale is 0
    // gets 1 to avoid the division; the local z scale is kept.
    rect_.SetLocalRotation(worldRot - pr);
    rect_.SetLocalScale({ps.x != 0 ? worldScale.x / ps.x : 1, ps.y != 0 ? worldScale.y / ps.y : 1,
                         rect_.localScale().z});
    rect_.SetPosition(worldPos);
  }
  bool nowActive = activeInHierarchy();
  if (wasActive != nowActive && scene_) PropagateActive(nowActive);
}

// Registers before any callback, so the component already has its live_ slot and its place in the
// Start queue when Awake runs. On an inactive object Awake and OnEnable wait for PropagateActive.
Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = this;
  components_.push_back(std::move(component));
  world_->RegisterComponent(c);
  if (scene_ && activeInHierarchy()) {
    world_->Awaken(c);
    if (c->enabled_ && activeInHierarchy()) world_->DeliverEnable(c);
  }
  return c;
}

// ---------------------------------------------------------------- Component

Component::Component() = default;

Component::~Component() {
  StopAllRoutines();
  // The slot is blanked, not erased, so the indexes of other components stay right and a pass
  // under way is not shifted. RunDestroys squeezes the gaps out later.
  if (World* w = World::Current(); w && liveIndex_ < w->live_.size() && w->live_[liveIndex_] == this) {
    w->live_[liveIndex_] = nullptr;
    ++w->deadLive_;
  }
}

RectTransform& Component::rect() const { return owner_->rect(); }
World* Component::world() const { return owner_ ? owner_->world() : nullptr; }

// Enabling a component that is not yet awake only sets the flag; the enable is delivered after its
// Awake. Disabling always goes through DeliverDisable, which ignores it if no enable was
// delivered.
void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!owner_ || !owner_->scene_) return;
  if (enabled && awoken_ && owner_->activeInHierarchy())
    world()->DeliverEnable(this);
  else if (!enabled)
    world()->DeliverDisable(this);
}

// Reports whether OnEnable was delivered without a later OnDisable, not what the flags say at this
// moment.
bool Component::isActiveAndEnabled() const { return enableDelivered_; }

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!owner_ || !owner_->activeInHierarchy() || destroyPending_) {
    LogWarning("routine not started: '{}' ({}) is inactive or being destroyed",
               owner_ ? owner_->Path() : std::string("?"), TypeName());
    return {};
  }
  RoutineHandle h = world()->scheduler().Start(std::move(routine), id());
  if (h) {
    // Handles of finished routines are dropped at each start, so a component that starts many
    // short routines does not pile them up.
    std::erase_if(routines_, [&](RoutineHandle r) { return !world()->scheduler().IsRunning(r); });
    routines_.push_back(h);
  }
  return h;
}

void Component::StopRoutine(RoutineHandle handle) {
  if (World* w = world()) w->scheduler().Stop(handle);
}

void Component::StopAllRoutines() {
  // Uses the current world instead of the owner's, since the destructor calls this too and may run
  // when there is no World. The list is moved out first, so a call that comes back here meanwhile
  // finds it empty.
  World* w = World::Current();
  if (!w) return;
  auto list = std::move(routines_);
  routines_.clear();
  for (RoutineHandle h : list) w->scheduler().Stop(h);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
  World* w = world();
  return w && w->scheduler().IsRunning(handle);
}

// ---------------------------------------------------------------- World

World::World() : scenes_(this), persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
  assert(!gCurrent && "only one World may exist at a time");
  gCurrent = this;
}

World::~World() {
  // Scene objects go first, with their destroyed callbacks, while the
  // scheduler and component list still exist.
  inFrame_ = false;
  if (Scene* s = scenes_.active_.get())
    for (auto& r : s->roots_) TeardownTree(r.get());
  for (auto& r : persistent_->roots_) TeardownTree(r.get());
  // By now both scenes have had their callbacks with the objects of each still in place; only then
  // is memory freed.
  scenes_.active_.reset();
  persistent_.reset();
  scenes_.async_.clear();
  scheduler_.StopAll();
  // Cleared after the scenes are gone, because component destructors use it to stop routines and
  // blank their live_ slots.
  gCurrent = nullptr;
}

World* World::Current() { return gCurrent; }

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(std::move(name), this);
  GameObject* raw = obj.get();
  if (parent)
    parent->AttachChild(std::move(obj), -1);
  else
    AdoptRoot(std::move(obj), scenes_.activeScene());
  return raw;
}

// Only the scene pointers are set, through the whole subtree; the object must already be detached
// from its parent. No callbacks run.
void World::AdoptRoot(std::unique_ptr<GameObject> root, Scene* scene) {
  assert(scene);
  GameObject* raw = root.get();
  std::function<void(GameObject*)> setScene = [&](GameObject* o) {
    o->scene_ = scene;
    for (auto& c : o->children_) setScene(c.get());
  };
  setScene(raw);
  scene->roots_.push_back(std::move(root));
  RectTransform::Touch();
}

// Harmless to repeat: Awaken and DeliverEnable pass over components that have already had their
// call.
void World::Activate(GameObject* root) {
  if (root && root->activeInHierarchy()) root->PropagateActive(true);
}

void World::RegisterComponent(Component* c) {
  c->liveIndex_ = live_.size();
  live_.push_back(c);
  pendingStart_.push_back(Ref<Component>(c));
}

// The flag is set before the call, so an Awake that leads back here does not run twice. It also
// decides whether OnDestroy is due: a component that never awoke gets none.
void World::Awaken(Component* c) {
  if (c->awoken_) return;
  c->awoken_ = true;
  c->Awake();
}

// enableDelivered_ pairs the calls: each OnEnable is followed by at most one OnDisable, and there
// is no OnDisable without an OnEnable before it.
void World::DeliverEnable(Component* c) {
  if (c->enableDelivered_ || c->destroyPending_) return;
  c->enableDelivered_ = true;
  c->OnEnable();
}

void World::DeliverDisable(Component* c) {
  if (!c->enableDelivered_) return;
  c->enableDelivered_ = false;
  c->OnDisable();
}

// Only marks and queues, so the object stays in the tree and keeps updating until RunDestroys. The
// mark makes a second request do nothing.
void World::Destroy(GameObject* object) {
  if (!object || object->destroyPending_) return;
  object->destroyPending_ = true;
  destroyObjects_.push_back(object);
}

void World::Destroy(GameObject* object, float delaySeconds) {
  if (!object) return;
  if (delaySeconds <= 0) return Destroy(object);
  // The due time is in scaled game time, so a time scale of 0 holds it back. The object is not
  // marked until it is due and can still be destroyed earlier.
  timedDestroys_.push_back({Time::time() + delaySeconds, object});
}

void World::Destroy(Component* component) {
  if (!component || component->destroyPending_) return;
  component->destroyPending_ = true;
  destroyComponents_.push_back(component);
}

void World::DestroyImmediate(GameObject* object) {
  if (object) DestroyNow(object);
}

// Runs the farewell callbacks, parent before children, without freeing anything. Clearing awoken_
// keeps OnDestroy from running again if the tree is torn down a second time.
void World::TeardownTree(GameObject* object) {
  Ref<GameObject> self(object);
  for (size_t i = 0; self && i < object->components_.size(); ++i) {
    Component* c = object->components_[i].get();
    DeliverDisable(c);
    c->StopAllRoutines();
    if (c->awoken_ && self) {
      c->awoken_ = false;
      c->destroyPending_ = true;
      c->OnDestroy();
    }
    if (self) c->connections_.clear();
  }
  for (size_t i = 0; self && i < object->children_.size(); ++i) TeardownTree(object->children_[i].get());
}

void World::DestroyNow(GameObject* object) {
  Ref<GameObject> ref(object);
  object->destroyPending_ = true;
  TeardownTree(object);
  if (!ref) return;  // a destroyed callback already removed it
  // The object leaves its owner's list before it is freed, so destructors see a list that no
  // longer holds it.
  std::unique_ptr<GameObject> owned;
  if (object->parent_) {
    owned = object->parent_->DetachChild(object);
  } else if (Scene* s = object->scene_) {
    owned = s->TakeRoot(object);
  }
  owned.reset();
}

void World::DestroyComponentNow(Component* c) {
  Ref<Component> ref(c);
  DeliverDisable(c);
  c->StopAllRoutines();
  if (ref && c->awoken_) {
    c->awoken_ = false;
    c->OnDestroy();
  }
  if (!ref) return;
  GameObject* owner = c->owner_;
  auto& list = owner->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == c) {
      // Ownership moves to a local first; the component dies at the end of this block, after the
      // erase has finished.
      auto owned = std::move(*it);
      list.erase(it);
      break;
    }
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->parent_) {
    LogWarning("DontDestroyOnLoad: '{}' is not a root; its root '{}' survives loads instead",
               object->Path(), object->root()->name());
    object = object->root();
  }
  Scene* from = object->scene_;
  if (from == persistent_.get()) return;
  // Moving to the persistent scene changes only the owner and the scene pointers; components get
  // no disable or enable.
  std::unique_ptr<GameObject> owned = from ? from->TakeRoot(object) : nullptr;
  if (!owned) return;
  AdoptRoot(std::move(owned), persistent_.get());
}

// Visits the persistent scene, then the active one, parents before children in sibling order.
// Children that fn appends to the visited object are reached too, but fn must not destroy that
// object, whose child list is read right after.
void World::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  std::function<void(GameObject&)> walk = [&](GameObject& o) {
    fn(o);
    for (size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
  };
  for (Scene* s : {persistent_.get(), scenes_.activeScene()})
    if (s)
      for (size_t i = 0; i < s->roots_.size(); ++i) walk(*s->roots_[i]);
}

namespace {
// Whether `part` names `o`: its name, or "name[k]" when `o` is the k-th of
// its siblings bearing that name (as ReferencePath writes it).
bool PartNames(const GameObject& o, std::string_view part) {
  if (o.name() == part) return true;
  if (part.size() <= 3 || part.back() != ']') return false;
  const size_t open = part.rfind('[');
  int k = 0;
  // The index must be above 0, as ReferencePath writes the first of several namesakes without one.
  if (open == std::string_view::npos || open == 0 || part.substr(0, open) != o.name() ||
      !ParseInt(std::string(part.substr(open + 1, part.size() - open - 2)), k) || k <= 0 || !o.parent())
    return false;
  // Leaves the counting to the parent's Find, so both lookups agree on which sibling "name[k]"
  // means.
  return o.parent()->Find(part) == &o;
}

// Compares from the last part upward. For an object at a/b/c, "b/c" matches, while "/b/c" does
// not, because the parent "a" is left over when the parts run out.
bool MatchesPath(const GameObject& o, const std::vector<std::string_view>& parts, bool anchored) {
  const GameObject* cur = &o;
  for (size_t k = parts.size(); k-- > 0;) {
    if (!cur || !PartNames(*cur, parts[k])) return false;
    cur = cur->parent();
  }
  return !anchored || cur == nullptr;
}
}  // namespace

// Returns the first active match in ForEachObject order, so persistent objects win over those of
// the active scene. A leading slash ties the path to a root; an empty path finds nothing.
GameObject* World::Find(std::string_view nameOrPath) const {
  bool anchored = !nameOrPath.empty() && nameOrPath.front() == '/';
  auto parts = SplitPath(nameOrPath);
  if (parts.empty()) return nullptr;
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (!found && o.activeInHierarchy() && MatchesPath(o, parts, anchored)) found = &o;
  });
  return found;
}

GameObject* World::FindIncludingInactive(std::string_view nameOrPath) const {
  bool anchored = !nameOrPath.empty() && nameOrPath.front() == '/';
  auto parts = SplitPath(nameOrPath);
  if (parts.empty()) return nullptr;
  GameObject* found = nullptr;
  ForEachObject([&](GameObject& o) {
    if (!found && MatchesPath(o, parts, anchored)) found = &o;
  });
  return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  ForEachObject([&](GameObject& o) {
    if (o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
  });
  return out;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

// Systems of a phase run in the order they were added. One must not add to its own phase while
// running, since Tick is iterating over that list.
void World::AddSystem(Phase phase, std::function<void()> fn) {
  systems_[static_cast<int>(phase)].push_back(std::move(fn));
}

void World::RunStarts() {
  if (pendingStart_.empty()) return;
  std::vector<Ref<Component>> waiting;
  // The queue is moved out because a Start may add components, which land in the emptied
  // pendingStart_ and wait for the next call. Dead components drop out, and those not enabled stay
  // queued.
  auto batch = std::move(pendingStart_);
  pendingStart_.clear();
  for (auto& ref : batch) {
    Component* c = ref.get();
    if (!c || c->started_) continue;
    if (c->enableDelivered_) {
      c->started_ = true;
      c->Start();
    } else {
      waiting.push_back(ref);
    }
  }
  // Components added while starting wait in pendingStart_ already.
  waiting.insert(waiting.end(), pendingStart_.begin(), pendingStart_.end());
  pendingStart_ = std::move(waiting);
}

template <typename F>
void World::ForEachComponent(F&& fn) {
  // The count is fixed up front, so components added during a pass wait for the next one. Each
  // slot is read afresh by index, so growth of live_ does no harm, and blanked slots are skipped.
  size_t count = live_.size();
  for (size_t i = 0; i < count; ++i)
    if (Component* c = live_[i]) fn(c);
}

void World::RunUpdates() {
  ForEachComponent([](Component* c) {
    // Both flags are needed: a component enabled during this pass has not had its Start yet and
    // must not update before it.
    if (c->started_ && c->enableDelivered_) c->Update();
  });
}

void World::RunLateUpdates() {
  ForEachComponent([](Component* c) {
    if (c->started_ && c->enableDelivered_) c->LateUpdate();
  });
}

void World::RunFixedUpdates() {
  ForEachComponent([](Component* c) {
    if (c->started_ && c->enableDelivered_) c->FixedUpdate();
  });
}

void World::RunDestroys() {
  if (!timedDestroys_.empty()) {
    double now = Time::time();
    // Entries still waiting go to the front and due ones to the back: at time 6, one set for 7
    // stays and one set for 5 fires. Several due at once fire in no fixed order.
    auto due = std::partition(timedDestroys_.begin(), timedDestroys_.end(),
                              [now](const Timed& t) { return t.at > now; });
    std::vector<Timed> fire(due, timedDestroys_.end());
    timedDestroys_.erase(due, timedDestroys_.end());
    for (auto& t : fire) Destroy(t.object.get());
  }
  // Destroyed callbacks may destroy more; keep going until nothing is left.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    // Each queue is moved out before its walk, so requests made by callbacks go into a fresh list
    // that the outer loop picks up.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& ref : comps)
      if (Component* c = ref.get()) DestroyComponentNow(c);
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& ref : objs)
      if (GameObject* o = ref.get()) DestroyNow(o);
  }
  // Compacts only when gaps are many and more than half: of 200 slots, 90 blanks are left alone
  // and 101 are removed. The indexes must be renumbered, as component destructors find their slot
  // by them.
  if (deadLive_ > 64 && deadLive_ * 2 > live_.size()) {
    std::erase(live_, nullptr);
    for (size_t i = 0; i < live_.size(); ++i) live_[i]->liveIndex_ = i;
    deadLive_ = 0;
  }
}

// Unlike the updates, this also reaches enabled components whose Start has not run yet.
void World::SendFocus(bool hasFocus) {
  ForEachComponent([&](Component* c) {
    if (c->enableDelivered_) c->OnApplicationFocus(hasFocus);
  });
}

void World::SendPause(bool paused) {
  ForEachComponent([&](Component* c) {
    if (c->enableDelivered_) c->OnApplicationPause(paused);
  });
}

void World::SendQuit() {
  ForEachComponent([](Component* c) {
    if (c->enableDelivered_) c->OnApplicationQuit();
  });
}

void World::Tick(double realDelta) {
  Time::State& t = Time::s();
  if (realDelta < 0) realDelta = 0;
  ++t.frameCount;
  t.realtime += realDelta;
  // Only realtime gets the full delta. With the default limit, a stall of 0.5 s adds 0.5 to
  // realtime but about 0.333 to unscaled time, and half of that to game time at scale 0.5.
  float dt = static_cast<float>(std::min<double>(realDelta, t.maximumDeltaTime));
  t.unscaledDeltaTime = dt;
  t.unscaledTime += dt;
  t.deltaTime = dt * t.timeScale;
  t.time += t.deltaTime;

  inFrame_ = true;
  fixedAccumulator_ += t.deltaTime;
  int steps = 0;
  // Whole steps are taken and the rest carried over: 0.05 s at a step of 0.02 gives two steps and
  // leaves 0.01 for the next frame. At most eight run in one frame.
  while (fixedAccumulator_ >= t.fixedDeltaTime && steps < 8) {
    t.fixedTime += t.fixedDeltaTime;
    RunFixedUpdates();
    scheduler_.RunFixedStep();
    fixedAccumulator_ -= t.fixedDeltaTime;
    ++steps;
  }
  if (steps == 8) fixedAccumulator_ = 0;  // too far behind: drop the backlog

  for (auto& fn : systems_[static_cast<int>(Phase::Early)]) fn();
  // Starts come before updates so that Start precedes the first Update. Routines run between the
  // two update passes.
  RunStarts();
  RunUpdates();
  scheduler_.RunFrame();
  RunLateUpdates();
  for (auto& fn : systems_[static_cast<int>(Phase::Late)]) fn();
  for (auto& fn : systems_[static_cast<int>(Phase::Draw)]) fn();
  scheduler_.RunEndOfFrame();
  // Destruction waits until drawing and end-of-frame routines are done, so an object destroyed
  // during the updates is still there for them. Scene work follows once the queues are empty.
  RunDestroys();
  scenes_.ProcessEndOfFrame();
  inFrame_ = false;
}

}  // namespace eng
