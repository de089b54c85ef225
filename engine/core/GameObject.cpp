/*
 * Creates objects, switches them on and off, and searches the scene tree. World holds the roots
 * and carries out activation and destruction; the code here decides whether World needs to be
 * told. Searches walk down from World's roots and skip inactive branches. Layer names sit in one
 * table shared by the whole program.
 */
#include "engine/core/GameObject.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/World.h"

namespace eng {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  auto* go = new GameObject(std::move(name));
  World::Get().RegisterRoot(go);
  if (parent) go->transform_.SetParent(parent, false);
  return go;
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (on == activeSelf_) return;
  // Looks at the ancestors only, leaving out this object's own flag, so the answer serves both
  // directions. Switching on a child of an inactive parent stores the flag and stops there, as
  // nothing changes in the hierarchy.
  bool parentActive = !transform_.parent() || transform_.parent()->gameObject()->activeInHierarchy();
  activeSelf_ = on;
  if (!parentActive || !IsAlive()) return;
  if (on)
    World::Get().Activate(this);
  else
    World::Get().Deactivate(this);
}

void GameObject::SetLayerRecursively(int layer) {
  layer_ = layer;
  for (Transform* c : transform_.children()) c->gameObject()->SetLayerRecursively(layer);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // A remembered "no such component" answer would otherwise hide the one just added.
  ForgetLookups();
  World::Get().OnComponentAdded(raw);
}

namespace {
GameObject* FindIn(Transform* t, std::string_view name) {
  GameObject* go = t->gameObject();
  // A dead or inactive object ends the search of its whole branch, so starting from a root, a
  // match is active in the hierarchy.
  if (!go->IsAlive() || !go->activeSelf()) return nullptr;
  if (go->name() == name) return go;
  for (Transform* c : t->children())
    if (auto* f = FindIn(c, name)) return f;
  return nullptr;
}
void CollectTag(Transform* t, std::string_view tag, std::vector<GameObject*>& out) {
  GameObject* go = t->gameObject();
  if (!go->IsAlive() || !go->activeSelf()) return;
  if (go->tag() == tag) out.push_back(go);
  for (Transform* c : t->children()) CollectTag(c, tag, out);
}
}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  std::vector<GameObject*> roots;
  World::Get().GetRoots(roots);
  if (nameOrPath.find('/') != std::string_view::npos) {
    if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
    size_t slash = nameOrPath.find('/');
    // "/Root/Child/Leaf" loses its leading slash, then splits into the root name "Root" and the
    // rest, "Child/Leaf".
    std::string_view first = nameOrPath.substr(0, slash);
    for (GameObject* r : roots)
      if (r->IsAlive() && r->activeSelf() && r->name() == first) {
        Transform* t = r->transform().Find(nameOrPath.substr(slash + 1));
        // If the path fails under this root, the loop goes on, since several roots may share a
        // name.
        if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
      }
    return nullptr;
  }
  for (GameObject* r : roots)
    if (auto* f = FindIn(&r->transform(), nameOrPath)) return f;
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  FindGameObjectsWithTag(tag, out);
  return out.empty() ? nullptr : out.front();
}

// Appends to out without clearing it, parents before their children.
void GameObject::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) {
  std::vector<GameObject*> roots;
  World::Get().GetRoots(roots);
  for (GameObject* r : roots) CollectTag(&r->transform(), tag, out);
}

std::string GameObject::Path() const {
  std::string p = name_;
  for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
  return p;
}

// Only the root's flag counts, so a child follows whatever root it is under now.
bool GameObject::IsKeptAcrossLoads() const { return transform_.root()->gameObject()->keep_; }

void Destroy(GameObject* obj) {
  if (obj && obj->IsAlive()) World::Get().MarkDestroyed(obj);
}
void Destroy(Component* c) {
  if (c && c->IsAlive()) World::Get().MarkDestroyed(c);
}
void DontDestroyOnLoad(GameObject* obj) {
  if (obj) World::Get().KeepAcrossLoads(obj);
}

namespace layers {
namespace {
std::array<std::string, Count>& Names() {
  // Slots without a name, such as 3 and those from 6 up, start as empty strings.
  static std::array<std::string, Count> names{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
  return names;
}
}  // namespace
int NameToLayer(std::string_view name) {
  const auto& names = Names();
  for (size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty() && names[i] == name) return int(i);
  return -1;
}
std::string_view LayerToName(int layer) {
  return layer >= 0 && layer < Count ? std::string_view(Names()[size_t(layer)]) : std::string_view{};
}
bool SetName(int layer, std::string_view name) {
  const int existing = NameToLayer(name);
  // Giving a layer the name it already has succeeds, while SetName(8, "UI") fails because 5 holds
  // that name.
  if (layer < FirstFree || layer >= Count || name.empty() || (existing >= 0 && existing != layer)) {
    Log::Error("layer {} cannot be named \"{}\": game layers are {} to {}, each name once", layer, name, FirstFree, Count - 1);
    return false;
  }
  Names()[size_t(layer)] = std::string(name);
  return true;
}
}  // namespace layers

}  // namespace eng
