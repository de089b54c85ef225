/*
 * Puts the picture of the chosen map on the menu's backdrop. Enabling only subscribes to
 * ChangeScene; Start in the header makes the first call to OnChanceScene, and later events repeat
 * it.
 */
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
  const std::string_view map = MapData::ChosenMap();
  // Pirate needs no test of its own: ChosenMap returns one of the four known names, so only that
  // one is left.
  const eng::Sprite& picture = map == MapData::SCiFI        ? Scifi
                               : map == MapData::WinterFall ? Winterfall
                               : map == MapData::Western    ? Western
                                                            : Pirate;
  if (eng::Image* bg = BG.Get()) bg->SetSprite(picture);
  if (eng::MeshRenderer* r = BGRenderer.Get()) r->material().mainTexture = picture.texture;
}
