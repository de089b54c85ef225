#pragma once
// Every engine object (game objects and components) lives in one slot table with generations, so that
// a Handle answers "absent" once its object is destroyed, even after the slot has been reused.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace eng {

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  bool operator==(const ObjectId&) const = default;
};

// Raised when code uses an object through a handle after the object was destroyed. The callback
// boundary catches and logs it like any other error.
class MissingObjectError : public std::runtime_error {
 public:
  explicit MissingObjectError(const std::string& what) : std::runtime_error(what) {}
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  ObjectId Id() const { return id_; }
  // False from the moment Destroy is called on it (or on an ancestor).
  bool IsAlive() const { return !destroyed_; }

  // Looks up a live object; null for a destroyed one or a stale id.
  static Object* Resolve(ObjectId id);
  // Number of objects currently registered (live or awaiting deletion); for tests and benchmarks.
  static size_t LiveCount();
  // Changes whenever an object is deleted, so that pointers resolved since are known to be still valid.
  static uint64_t Deletions() { return deletions_; }

 protected:
  Object();

 private:
  friend class World;
  friend class GameObject;
  friend class Component;
  ObjectId id_;
  bool destroyed_ = false;
  static inline uint64_t deletions_ = 0;
};

// Readable type name of a polymorphic object ("GroundControl", "eng::Camera").
std::string TypeNameOf(const std::type_info& t);

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* p) : id_(p ? static_cast<const Object*>(p)->Id() : ObjectId{}) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Handle(const Handle<U>& other) : Handle(other.Get()) {}

  // The object, or null when it is absent.
  T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
  explicit operator bool() const { return Get() != nullptr; }
  // Using an absent object raises MissingObjectError.
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  ObjectId Id() const { return id_; }
  // True when the handle was never given an object (as opposed to one now destroyed).
  bool IsUnset() const { return id_.generation == 0; }
  void Reset() { id_ = {}; }
  bool operator==(const Handle& o) const { return id_ == o.id_; }

 private:
  T* Checked() const {
    T* p = Get();
    if (!p) throw MissingObjectError(std::string("The object of type ") + TypeNameOf(typeid(T)) +
                                     " has been destroyed but is still being accessed.");
    return p;
  }
  ObjectId id_;
};

}  // namespace eng
