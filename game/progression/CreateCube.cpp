/*
 * Picks one of four template paths by the chosen map, instantiates it and hangs the copy under
 * this object. A missing template leaves the menu without a piece and logs a warning.
 */
#include "game/progression/CreateCube.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "game/progression/MapData.h"

void CreateCube::Start() {
  const std::string_view map = MapData::ChosenMap();
  // Pirate is the fallback: a map name matching none of the three tests also gets it.
  const std::string* path = map == MapData::SCiFI        ? &Scifi
                            : map == MapData::WinterFall ? &WinterFall
                            : map == MapData::Western    ? &Western
                                                         : &Pirate;
  if (!eng::Resources::HasTemplate(*path)) {
    eng::Log::Warning("CreateCube: no theme piece template at \"{}\" for \"{}\"", *path, map);
    return;
  }
  eng::GameObject* piece = eng::Resources::Instantiate(*path);
  if (!piece) return;
  // Keep the template's local placement, now relative to this object.
  eng::Transform& t = piece->transform();
  // Read before the re-parenting and written back after it: a template at local (0, 1, 0) ends one
  // local unit above this object.
  const eng::Vector3 pos = t.localPosition(), scale = t.localScale();
  const eng::Quaternion rot = t.localRotation();
  t.SetParent(&transform(), false);
  t.SetLocalPosition(pos);
  t.SetLocalRotation(rot);
  t.SetLocalScale(scale);
}
