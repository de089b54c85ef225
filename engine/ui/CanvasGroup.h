#pragma once
// Controls a whole subtree at once: alpha multiplies every graphic below; interactable false disables
// every selectable below; blocksRaycasts false lets raycasts pass through everything below. Groups
// nest (values combine) unless ignoreParentGroups is set.
#include "engine/core/Component.h"

namespace eng {

class GameObject;

class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

  // Combined values of the enabled groups on obj and its ancestors.
  static bool AllowsInteraction(const GameObject* obj);
  static bool AllowsRaycasts(const GameObject* obj);
  static float CombinedAlpha(const GameObject* obj);

 private:
  float alpha_ = 1;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace eng
