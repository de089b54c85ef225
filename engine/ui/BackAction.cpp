/*
 * Keeps enabled BackActions in a stack of handles, latest last; Run invokes onBack on the topmost
 * one that is still active. Enabling pushes, disabling removes, and both drop handles whose
 * component is gone.
 */
#include "engine/ui/BackAction.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"

namespace eng {
namespace {
std::vector<Handle<BackAction>>& Stack() {
  static std::vector<Handle<BackAction>> s = [] {
    std::vector<Handle<BackAction>> v;
    v.reserve(32);  // panels open mid-run without allocating
    return v;
  }();
  return s;
}
}  // namespace

void BackAction::OnEnable() {
  auto& s = Stack();
  // Removing this first keeps it in the stack once and moves a re-enabled action to the top.
  std::erase_if(s, [this](const Handle<BackAction>& h) { return !h.Get() || h.Get() == this; });
  s.push_back(this);
}

void BackAction::OnDisable() {
  std::erase_if(Stack(), [this](const Handle<BackAction>& h) { return !h.Get() || h.Get() == this; });
}

BackAction* BackAction::current() {
  auto& s = Stack();
  for (size_t i = s.size(); i-- > 0;)
    if (BackAction* b = s[i].Get(); b && b->IsActiveAndEnabled()) return b;
  return nullptr;
}

bool BackAction::Run() {
  BackAction* b = current();
  if (!b) return false;
  World::Guard(b, "onBack", [&] { b->onBack.Invoke(); });
  return true;
}

}  // namespace eng
