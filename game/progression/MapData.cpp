/*
 * Runs one map entry, from locked to unlocked to chosen. OnEnable shows the saved state, the
 * unlock button checks and spends the holdings and records the map, and the use button saves the
 * choice and raises ChangeScene. ChosenMap is the shared reader of that choice.
 */
#include "game/progression/MapData.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/core/PlayerPrefsController.h"

bool MapData::IsMap(std::string_view name) { return std::find(All.begin(), All.end(), name) != All.end(); }

// Returns the matching constant and not the saved text, which is a local string; a view into it
// would dangle after the return.
std::string_view MapData::ChosenMap() {
  const std::string saved = PlayerPrefsController::Instance()->CurrentScene();
  for (std::string_view m : All)
    if (m == saved) return m;
  // Once per bad value: the menu asks on every enable of its pieces.
  static std::string warned;
  if (saved != warned) {
    eng::Log::Warning("saved map \"{}\" is not a theme map; using \"{}\"", saved, SCiFI);
    warned = saved;
  }
  return SCiFI;
}

void MapData::OnEnable() {
  ChangeStatus();
  ReadHoldings();
}

void MapData::Start() {
  if (eng::GameObject* t = Tips.Get()) t->SetActive(false);
}

void MapData::ChangeStatus() {
  if (!PlayerPrefsController::Instance()->HasScene(MapName)) return;  // a locked entry keeps its looks
  if (eng::GameObject* l = Lock.Get()) l->SetActive(false);
  if (eng::GameObject* u = UnLock.Get()) u->SetActive(true);
}

void MapData::ReadHoldings() {
  auto* prefs = PlayerPrefsController::Instance();
  starNumber = prefs->HaveStar();
  ollNumber = prefs->OllDrum();
  toolNumber = prefs->Tool();
  coinNumber = prefs->Money();
}

void MapData::OnUnLockButtonLick() {
  // Read again: an earlier unlock of this visit may have spent what this entry needs.
  ReadHoldings();
  // One shortage is enough to refuse, and an exact match passes: with 500 coins, a price of 500
  // leaves 0.
  if (starNumber < StarNumber || ollNumber < OllNumber || toolNumber < ToolNumber || coinNumber < CoinNumber) {
    if (eng::GameObject* t = Tips.Get()) t->SetActive(true);
    StartRoutine(OnHideTip());
    return;
  }
  auto* prefs = PlayerPrefsController::Instance();
  prefs->SetOllDrum(prefs->OllDrum() - OllNumber);
  prefs->SetTool(prefs->Tool() - ToolNumber);
  prefs->SetMoney(prefs->Money() - CoinNumber);
  // The map must be in the save before ChangeStatus runs below, because that reads ownership from
  // there and not from this press.
  prefs->AddScene(MapName);
  EventCenter::Instance()->TriggerEvent(AllEventName::ShowReward);
  ChangeStatus();
}

eng::Routine MapData::OnHideTip() {
  co_await eng::WaitForSeconds{1.5f};
  // The handle is resolved after the wait, not before it, as the hint may be gone 1.5 seconds
  // later.
  if (eng::GameObject* t = Tips.Get()) t->SetActive(false);
}

void MapData::OnUseSceneButtonLick() {
  eng::Text* label = m_sceneName.Get();
  if (!label) {
    eng::Log::Warning("MapData: the entry \"{}\" has no scene name label; use ignored", MapName);
    return;
  }
  // The label's text is saved, not MapName, so it must equal one of the names in All; otherwise
  // ChosenMap falls back to the first map.
  PlayerPrefsController::Instance()->SetCurrentScene(label->text());
  EventCenter::Instance()->TriggerEvent(AllEventName::ChangeScene);
}
