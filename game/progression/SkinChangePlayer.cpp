/*
 * Keeps one model under this object in step with the worn path from the catalogue. Start and each
 * ChangeModel lead to ShowWornModel, which leaves a matching first child alone and otherwise
 * replaces it with an object from the pool.
 */
#include "game/progression/SkinChangePlayer.h"

#include <string>

#include "game/core/AllEventName.h"
#include "game/core/Catalogue.h"
#include "game/core/EventCenter.h"
#include "game/core/ObjectPool.h"
#include "game/progression/DanceController.h"

void SkinChangePlayer::OnEnable() {
  EventCenter::Instance()->AddEventListener(AllEventName::ChangeModel,
                                            EventHandler::Of<&SkinChangePlayer::OnChangeModel>(this));
}

void SkinChangePlayer::OnDisable() {
  EventCenter::Instance()->RemoveEventListener(AllEventName::ChangeModel,
                                               EventHandler::Of<&SkinChangePlayer::OnChangeModel>(this));
}

void SkinChangePlayer::Start() { ShowWornModel(); }

void SkinChangePlayer::OnChangeModel() {
  // Cleared first, so the handle stays empty if the pool has no such template; it also stays empty
  // when the worn model was already showing.
  _player = {};
  ShowWornModel();
}

void SkinChangePlayer::ShowWornModel() {
  const std::string path = Catalogue::WornModelPath();
  eng::Transform& self = transform();
  if (self.childCount() > 0) {
    eng::GameObject* first = self.GetChild(0)->gameObject();
    if (first->name() == path) return;  // already shown
    // Taken out at once, so the new model is the first child even before the old one is gone.
    first->transform().SetParent(nullptr, false);
    eng::Destroy(first);
  }
  eng::GameObject* model = ObjectPool::Instance()->GetObject(path);
  // A differing old model has already been detached by now, so the preview is left without one.
  if (!model) return;  // the pool has logged the missing template
  _player = model;
  eng::Transform& m = model->transform();
  m.SetParent(&self, false);
  // The check at the top looks only at child 0, so the model has to sit there to be found next
  // time.
  m.SetAsFirstSibling();
  m.SetLocalPosition(eng::vec3::zero);
  m.SetLocalRotation(eng::IdentityRotation());
  m.SetLocalScale(eng::vec3::one);
  // A model that already carries a DanceController does not get a second one.
  if (dancing && !model->GetComponent<DanceController>()) model->AddComponent<DanceController>();
}
