/*
 * Gives each Object a slot in one table when it is constructed and frees the slot when it is
 * destroyed, so that an id of index and generation can be turned back into a pointer or null.
 * Freed slots go on a list and are reused last in, first out, while the table itself never
 * shrinks. The table takes no lock.
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace eng {
namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct Registry {
  std::vector<Slot> slots{Slot{}};  // index 0 is never used
  std::vector<uint32_t> freeList;
  size_t live = 0;
};
Registry& Reg() {
  static Registry r;
  return r;
}
}  // namespace

Object::Object() {
  Registry& r = Reg();
  uint32_t index;
  if (!r.freeList.empty()) {
    index = r.freeList.back();
    r.freeList.pop_back();
  } else {
    index = uint32_t(r.slots.size());
    r.slots.push_back(Slot{});
  }
  r.slots[index].object = this;
  id_ = {index, r.slots[index].generation};
  ++r.live;
}

Object::~Object() {
  Registry& r = Reg();
  Slot& s = r.slots[id_.index];
  s.object = nullptr;
  // A new generation makes every old handle to this slot stale.
  if (++s.generation == 0) s.generation = 1;
  r.freeList.push_back(id_.index);
  --r.live;
  ++deletions_;
}

Object* Object::Resolve(ObjectId id) {
  if (id.generation == 0) return nullptr;
  Registry& r = Reg();
  if (id.index >= r.slots.size()) return nullptr;
  const Slot& s = r.slots[id.index];
  // An id {5, 1} fails here once slot 5 has moved on to generation 2.
  if (s.generation != id.generation || !s.object || s.object->destroyed_) return nullptr;
  return s.object;
}

size_t Object::LiveCount() { return Reg().live; }

std::string TypeNameOf(const std::type_info& t) {
  int status = 0;
  // The demangled name is a malloc'ed buffer, hence the free deleter.
  std::unique_ptr<char, void (*)(void*)> p(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && p ? std::string(p.get()) : std::string(t.name());
}

}  // namespace eng
