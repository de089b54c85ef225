/*
 * Answers what the enabled groups on an object and its ancestors say together: ForGroups walks
 * towards the root and each query folds in the values it meets.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace eng {
namespace {
template <class F> void ForGroups(const GameObject* obj, F&& f) {
  for (const Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent()) {
    auto* g = t->gameObject()->GetComponent<CanvasGroup>();
    if (!g || !g->enabled()) continue;
    if (!f(*g)) return;
    // Tested after f, so a group that ignores its parents still counts itself.
    if (g->ignoreParentGroups()) return;
  }
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject* obj) {
  bool ok = true;
  // The assignment's value is also the return value, so the first refusal ends the walk.
  ForGroups(obj, [&](const CanvasGroup& g) { return ok = g.interactable(); });
  return ok;
}
bool CanvasGroup::AllowsRaycasts(const GameObject* obj) {
  bool ok = true;
  ForGroups(obj, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts(); });
  return ok;
}
float CanvasGroup::CombinedAlpha(const GameObject* obj) {
  float a = 1;
  ForGroups(obj, [&](const CanvasGroup& g) {
    // 0.5 inside 0.5 gives 0.25.
    a *= g.alpha();
    return true;
  });
  return a;
}

}  // namespace eng
