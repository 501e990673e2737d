// Identity of everything that lives in a scene, and the checked references
// that outlive it.
//
// Scene objects and components are destroyed at the end of a frame while
// routines, tweens and other components may still hold them. Every object
// therefore gets a slot and a generation in one table; a Ref<T> keeps the
// pair and answers nullptr once the object is gone, never a dangling pointer.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace eng {

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is never issued: a default id is null
  constexpr bool operator==(const ObjectId&) const = default;
  constexpr explicit operator bool() const { return generation != 0; }
};

class Object;

// The process-wide table of live objects. Lookups are O(1).
class ObjectTable {
 public:
  static ObjectId Register(Object* object);
  static void Unregister(ObjectId id);
  // The live object for `id`, or nullptr once it has been destroyed.
  static Object* Lookup(ObjectId id);
  static size_t LiveCount();
};

// Base of scene objects and components: non-copyable, identified by id.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }

 private:
  ObjectId id_;
};

// A checked reference: converts to nullptr once its object is destroyed.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : id_(object ? static_cast<const Object*>(object)->id() : ObjectId{}) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  // The object, or nullptr when it is gone (or was never set).
  T* get() const {
    Object* o = ObjectTable::Lookup(id_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing a reference to a destroyed object");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }
  ObjectId id() const { return id_; }
  void reset() { id_ = {}; }

 private:
  ObjectId id_;
};

}  // namespace eng
