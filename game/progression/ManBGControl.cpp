#include "game/progression/ManBGControl.h"

#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/progression/MapData.h"

void ManBGControl::OnEnable() {
  EventCenter::Instance()->AddEventListener(AllEventName::ChangeScene, EventHandler::Of<&ManBGControl::OnChanceScene>(this));
}

void ManBGControl::OnDisable() {
  EventCenter::Instance()->RemoveEventListener(AllEventName::ChangeScene,
                                               EventHandler::Of<&ManBGControl::OnChanceScene>(this));
}

void ManBGControl::OnChanceScene() {
  eng::Image* bg = BG.Get();
  if (!bg) return;
  const std::string_view map = MapData::ChosenMap();
  if (map == MapData::SCiFI) bg->SetSprite(Scifi);
  else if (map == MapData::WinterFall) bg->SetSprite(Winterfall);
  else if (map == MapData::Western) bg->SetSprite(Western);
  else if (map == MapData::Pirate) bg->SetSprite(Pirate);
}
