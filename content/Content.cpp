/*
 * Fills the engine's registries at start-up in one pass through RegisterAll: layers, links,
 * promotion settings and audio first, then templates, scenes and the shops. Scenes are handed over
 * as callbacks that Scene has wrapped, each under a fixed build index. The order matters where a
 * later step looks up what an earlier one registered, as the shops do.
 */
#include "content/Content.h"

#include "content/AdIds.h"
#include "content/ShopCatalogue.h"
#include "content/scenes/ShopPreview.h"
#include "content/scenes/Scenes.h"
#include "content/templates/RunSounds.h"
#include "content/templates/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace content {

namespace {
// Every scene starts by making sure the persistent overlays exist, whichever scene a run starts in.
eng::SceneManager::Builder Scene(void (*build)()) {
  return [build] {
    PlaceSaveNotice();
    build();
  };
}
}  // namespace

void RegisterLayers() {
  eng::layers::SetName(kPlayerLayer, "Player");
  eng::layers::SetName(kGroundLayer, "Ground");
}

// Defined in StoreLinks.cpp and PromoSettings.cpp; a signature changed there must be changed here
// too, or linking fails.
void RegisterStoreLinks();
void RegisterPromoSettings();

void RegisterAll() {
  RegisterLayers();
  RegisterAdIds();
  RegisterStoreLinks();
  RegisterPromoSettings();
  RegisterAudio();
  RegisterRunSounds();
  RegisterGroundTemplates();
  RegisterRewardTemplates();
  RegisterPlayerTemplates();
  RegisterThemePieces();
  eng::SceneManager::Register("StartBlack", kStartBlackIndex, Scene(BuildStartBlack));
  eng::SceneManager::Register("Movie", kMovieIndex, Scene(BuildMovie));
  eng::SceneManager::Register("StartMenu", kStartMenuIndex, Scene(BuildStartMenu));
  eng::SceneManager::Register("Sci-Fi City", kSciFiCityIndex, Scene(BuildSciFiCity));
  eng::SceneManager::Register("EndlessModel", kEndlessModelIndex, Scene(BuildEndlessModel));
  eng::SceneManager::Register("WinterFall Town", kWinterFallTownIndex, Scene(BuildWinterFallTown));
  eng::SceneManager::Register("Western", kWesternIndex, Scene(BuildWestern));
  eng::SceneManager::Register("Pirate Island", kPirateIslandIndex, Scene(BuildPirateIsland));
  // Has to follow the template calls above: the shop catalogue drops a skin whose model template
  // is not registered yet.
  RegisterShops();
  eng::SceneManager::Register("ShopPreview", kShopPreviewIndex, Scene(BuildShopPreview));
}

}  // namespace content
