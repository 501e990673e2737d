/*
 * Backs object identity with one function-local table that maps an index and generation to a live
 * pointer. Constructing an Object takes a slot, reusing a freed one first, and destroying it
 * clears the slot and advances its generation. Ids held by old references then stop matching, even
 * after the slot gets a new occupant.
 */
#include "engine/core/object.h"

namespace eng {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so index 0 is never live
  std::vector<uint32_t> free;
  size_t live = 0;
};

Table& T() {
  static Table table;
  return table;
}

}  // namespace

ObjectId ObjectTable::Register(Object* object) {
  Table& t = T();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back(Slot{});
  }
  t.slots[index].object = object;
  ++t.live;
  return {index, t.slots[index].generation};
}

// The id must still be current: after the generation bump here, a second call with it would fail
// the assert.
void ObjectTable::Unregister(ObjectId id) {
  Table& t = T();
  assert(id.index < t.slots.size() && t.slots[id.index].generation == id.generation);
  Slot& s = t.slots[id.index];
  s.object = nullptr;
  if (++s.generation == 0) s.generation = 1;  // wrap past the null generation
  t.free.push_back(id.index);
  --t.live;
}

Object* ObjectTable::Lookup(ObjectId id) {
  const Table& t = T();
  if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

size_t ObjectTable::LiveCount() { return T().live; }

Object::Object() : id_(ObjectTable::Register(this)) {}
Object::~Object() { ObjectTable::Unregister(id_); }

}  // namespace eng
