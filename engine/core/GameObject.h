#pragma once
// A named node of a scene: tag, layer, activation, a transform and an ordered list of components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace eng {

class GameObject final : public Object {
 public:
  // Creates an object in the active scene (as a child of parent when given). Inside a build scope
  // (scene builders, template copies) the lifecycle of its components waits for the scope's end.
  static GameObject* Create(std::string name, Transform* parent = nullptr);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  // Sets the layer of this object and every descendant.
  void SetLayerRecursively(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    // A type that keeps Component's empty Update (or FixedUpdate, LateUpdate) is left out of that walk.
    using Base = void (Component::*)();
    static_cast<Component*>(raw)->walks_ = uint8_t((std::is_same_v<decltype(&T::Update), Base> ? 0 : 1) |
                                                   (std::is_same_v<decltype(&T::FixedUpdate), Base> ? 0 : 2) |
                                                   (std::is_same_v<decltype(&T::LateUpdate), Base> ? 0 : 4));
    using TriggerCall = void (Component::*)(Collider*);
    static_cast<Component*>(raw)->hearsTriggers_ = !std::is_same_v<decltype(&T::OnTriggerEnter), TriggerCall> ||
                                                   !std::is_same_v<decltype(&T::OnTriggerExit), TriggerCall>;
    Attach(std::move(c));
    return raw;
  }
  // Remembers the answer per type, so repeated lookups (every frame, in raycasts) skip the casts; the memo is
  // dropped whenever a component is added or removed, and an answer whose component died is looked up again.
  template <class T> T* GetComponent() const {
    const void* key = TypeKey<T>();
    for (uint8_t i = 0; i < lookupCount_; ++i)
      if (const Lookup& e = lookup_[i]; e.key == key) {
        if (!e.component || e.component->IsAlive()) return static_cast<T*>(e.typed);
        break;
      }
    T* found = nullptr;
    for (auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) {
          found = t;
          Remember(key, c.get(), t);
          return found;
        }
    Remember(key, nullptr, nullptr);
    return nullptr;
  }
  template <class T> void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* ch : transform_.children())
      if (auto* t = ch->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents<T>(out);
    for (Transform* ch : transform_.children()) ch->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T> T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Finds an active object by name, or by a path "Root/Child/Leaf" from a root; null if none.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static void FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out);
  // Path of names from the root, separated by '/'.
  std::string Path() const;

  // Which scene the object belongs to: the active one, or none when it is kept across loads.
  bool IsKeptAcrossLoads() const;

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  explicit GameObject(std::string name);
  void Attach(std::unique_ptr<Component> c);
  template <class T> static const void* TypeKey() {
    static const char key = 0;
    return &key;
  }
  void Remember(const void* key, Component* c, void* typed) const {
    for (uint8_t i = 0; i < lookupCount_; ++i)
      if (lookup_[i].key == key) {
        lookup_[i].component = c;
        lookup_[i].typed = typed;
        return;
      }
    // A fixed memo never allocates; past its size the oldest answers make room (they are only a shortcut).
    if (lookupCount_ < kLookups) {
      lookup_[lookupCount_++] = {key, c, typed};
    } else {
      lookup_[lookupNext_] = {key, c, typed};
      lookupNext_ = uint8_t((lookupNext_ + 1) % kLookups);
    }
  }
  void ForgetLookups() { lookupCount_ = lookupNext_ = 0; }

  struct Lookup {
    const void* key;
    Component* component;  // null: no component of that type
    void* typed;           // the same component as the type asked for
  };
  static constexpr uint8_t kLookups = 8;
  mutable Lookup lookup_[kLookups];
  mutable uint8_t lookupCount_ = 0;
  mutable uint8_t lookupNext_ = 0;  // the entry replaced next once the memo is full

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool keep_ = false;  // kept across scene loads (meaningful on roots)
  bool unlinking_ = false;  // being deleted by the running destruction batch
  Transform transform_{this};
  std::vector<std::unique_ptr<Component>> components_;
};

// Marks an object (with everything under it) or a component for destruction at the end of the frame;
// from this call on it answers absent. Null or already-destroyed targets are ignored.
void Destroy(GameObject* obj);
void Destroy(Component* c);
// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* obj);

template <class T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return owner_->GetComponentInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }

// Layer numbers; "Default" is 0 and "UI" is 5, as scenes expect. Layers 0 to 5 are the engine's; the game
// names its own from FirstFree up to Count - 1.
namespace layers {
inline constexpr int Default = 0;
inline constexpr int IgnoreRaycast = 2;
inline constexpr int UI = 5;
inline constexpr int FirstFree = 6;
inline constexpr int Count = 32;
int NameToLayer(std::string_view name);  // -1 when unknown
std::string_view LayerToName(int layer);
// Names a game layer; false (and a log line) for an engine layer, a number out of range or a name in use.
bool SetName(int layer, std::string_view name);
}  // namespace layers

}  // namespace eng
