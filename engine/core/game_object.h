// Scene objects: named, tagged, ordered in a hierarchy, carrying components.
//
// An object is active in the hierarchy when it and all its parents are
// active. Destroy() only marks an object; it is removed at the end of the
// frame, so code running this frame still sees it. Objects marked to
// survive scene loads move to the world's persistent list.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/rect_transform.h"

namespace eng {

class Component;
class Scene;
class World;

class GameObject final : public Object {
 public:
  // Objects are made through World::CreateObject, scene files or templates.
  GameObject(std::string name, World* world);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Activating runs set-up (once) and the enabled callbacks of the components
  // that become active; deactivating runs their disabled callbacks and stops
  // their routines.
  void SetActive(bool active);

  RectTransform& rect() { return rect_; }
  const RectTransform& rect() const { return rect_; }
  World* world() const { return world_; }
  // The scene this object belongs to (the persistent one after DontDestroyOnLoad).
  Scene* scene() const;

  // Hierarchy. SetParent keeps the world position unless told otherwise;
  // nullptr makes the object a root of its scene.
  GameObject* parent() const { return parent_; }
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  GameObject* GetChild(size_t index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  GameObject* root();
  bool IsChildOf(const GameObject* other) const;
  // A descendant by relative path ("Hint/timer"), inactive ones included.
  // A part "name[k]" names the k-th (from 0) of several children sharing
  // that name, as ReferencePath writes it.
  GameObject* Find(std::string_view path) const;
  // Slash-separated names from the scene root, for messages and dumps.
  std::string Path() const;
  // Path() with "[k]" after the name of every object that is not the first
  // of its siblings to bear it, so that a reference written with it finds
  // this very object again (like hidden items share their names).
  std::string ReferencePath() const;

  // Components.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args);
  Component* AddComponent(std::unique_ptr<Component> component);
  template <typename T>
  T* GetComponent() const;
  template <typename T>
  std::vector<T*> GetComponents() const;
  // First component of type T on this object or a descendant, depth first.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // First component of type T on this object or one of its parents.
  template <typename T>
  T* GetComponentInParent() const;
  size_t componentCount() const { return components_.size(); }
  Component* GetComponentAt(size_t index) const { return components_[index].get(); }

  bool destroyPending() const { return destroyPending_; }

 private:
  friend class World;
  friend struct BuildAccess;
  friend class Component;
  friend class Scene;

  void AttachChild(std::unique_ptr<GameObject> child, int index);
  std::unique_ptr<GameObject> DetachChild(GameObject* child);
  // Delivers enable/disable callbacks below this object after a change of
  // activeInHierarchy from `wasActive`.
  void PropagateActive(bool nowActive);
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  World* world_;
  Scene* scene_ = nullptr;  // set for every object, root or not
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  RectTransform rect_{this};
};

}  // namespace eng

#include "engine/core/component.h"

namespace eng {

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = c.get();
  AddComponent(std::move(c));
  return raw;
}

template <typename T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <typename T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (!includeInactive && !activeInHierarchy()) return;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) {
      out.push_back(t);
      if (firstOnly) return;
    }
  for (const auto& child : children_) {
    child->CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace eng
