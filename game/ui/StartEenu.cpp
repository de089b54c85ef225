/*
 * Handles the start menu's presses by passing them on: to analytics, the scene manager, the store
 * links, the event bus or the quit hook. Only starting a run makes a choice of its own, between
 * the saved map and the fallback.
 */
#include "game/ui/StartEenu.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/progression/MapData.h"
#include "game/services/AnalyticsEvents.h"
#include "game/services/StoreLinks.h"
#include "sdk/OpenAddress.h"

void StartEenu::OnStartGame() {
  // A saved map that names none of the maps (a damaged save) plays the first one.
  std::string map(MapData::ChosenMap());
  AnalyticsEvents::Instance()->TrickEvent("Play");
  // Sent before the fallback below, so the event carries the saved name even when another map is
  // then loaded.
  AnalyticsEvents::Instance()->TrickEvent(map);
  if (!eng::SceneManager::Has(map)) {
    eng::Log::Warning("saved map \"{}\" is not in the build; starting \"{}\"", map, MapData::SCiFI);
    map = MapData::SCiFI;
  }
  eng::SceneManager::LoadScene(map);
}

void StartEenu::OnClickSkinButton() { AnalyticsEvents::Instance()->TrickEvent("Enter_Skin"); }

void StartEenu::OnClickMoreGame() {
  AnalyticsEvents::Instance()->TrickEvent("Enter_MoreGames");
  sdk::OpenAddress(StoreLinks::Current().MoreGamesUrl);
}

void StartEenu::OnCLickNiceGameButton() { sdk::OpenAddress(StoreLinks::Current().StorePageUrl); }

void StartEenu::OnComingSoon() { EventCenter::Instance()->TriggerEvent(AllEventName::ComingSoon); }

void StartEenu::OnClickEixtButton() {
  // Calling an empty std::function throws, so the hook is tested first.
  if (QuitApplication)
    QuitApplication();
  else
    eng::Log::Info("StartEenu: exit pressed, nothing to quit");
}
