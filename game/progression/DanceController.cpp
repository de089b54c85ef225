/*
 * Keeps one animator switch on, the one named after the chosen dance. InitializeAnimatiion turns
 * on the first one at enable; OnChangeDance later swaps it, using m_lastDanceName to know which to
 * turn off.
 */
#include "game/progression/DanceController.h"

#include "engine/core/Log.h"
#include "game/core/AllEventName.h"
#include "game/core/Catalogue.h"
#include "game/core/EventCenter.h"

void DanceController::OnEnable() {
  EventCenter::Instance()->AddEventListener(AllEventName::ChangeDance,
                                            EventHandler::Of<&DanceController::OnChangeDance>(this));
  InitializeAnimatiion();
}

void DanceController::OnDisable() {
  EventCenter::Instance()->RemoveEventListener(AllEventName::ChangeDance,
                                               EventHandler::Of<&DanceController::OnChangeDance>(this));
}

void DanceController::InitializeAnimatiion() {
  m_playerAnimation = GetComponent<eng::Animator>();
  // Both names start equal, so the first change turns off the switch set here.
  m_DanceName = m_lastDanceName = Catalogue::ChosenDance();
  if (eng::Animator* a = m_playerAnimation.Get()) {
    a->SetBool(m_DanceName, true);
  } else {
    eng::Log::Warning("DanceController on \"{}\": no animator on its object; it cannot dance", name());
  }
}

void DanceController::OnChangeDance() {
  eng::Log::Debug("DanceController on \"{}\": switching dance", name());
  eng::Animator* a = m_playerAnimation.Get();
  // Off comes before on: if the same dance is chosen again, the reverse order would leave its
  // switch off.
  if (a) a->SetBool(m_lastDanceName, false);
  m_DanceName = Catalogue::ChosenDance();
  if (a) a->SetBool(m_DanceName, true);
  m_lastDanceName = m_DanceName;
}
