/*
 * Each enable reads the owned list and the worn model's path from saved data, then walks the
 * direct children twice. The first pass activates owned models and the second hangs the marker
 * under the worn one, so a missing marker costs only the second pass.
 */
#include "game/progression/CheckMainPlayer.h"

#include <string>
#include <vector>

#include "game/core/Catalogue.h"
#include "game/core/PlayerPrefsController.h"

void CheckMainPlayer::OnEnable() {
  const std::string owned = PlayerPrefsController::Instance()->BuyedModel();
  const std::string worn = Catalogue::WornModelPath();
  // A snapshot: the marker may be one of the children and moves below another.
  std::vector<eng::GameObject*> children;
  eng::Transform& self = transform();
  for (int i = 0; i < self.childCount(); ++i) children.push_back(self.GetChild(i)->gameObject());

  for (eng::GameObject* child : children)
    if (PlayerPrefsController::ListContains(owned, child->name())) child->SetActive(true);

  eng::GameObject* marker = _selectPlayerTrans.Get();
  if (!marker) return;
  for (eng::GameObject* child : children) {
    // The marker may itself be a child here, and it must not become its own parent.
    if (child == marker || !PlayerPrefsController::ListContains(worn, child->name())) continue;
    marker->transform().SetParent(&child->transform(), false);
    marker->transform().SetLocalPosition({0, 2.05f, 0});
  }
}
