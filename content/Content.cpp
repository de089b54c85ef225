#include "content/Content.h"

#include "content/scenes/Scenes.h"
#include "content/templates/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace content {

void RegisterLayers() {
  eng::layers::SetName(kPlayerLayer, "Player");
  eng::layers::SetName(kGroundLayer, "Ground");
}

void RegisterAll() {
  RegisterLayers();
  RegisterAudio();
  RegisterGroundTemplates();
  RegisterRewardTemplates();
  RegisterPlayerTemplates();
  eng::SceneManager::Register("StartBlack", kStartBlackIndex, BuildStartBlack);
  eng::SceneManager::Register("Sci-Fi City", kSciFiCityIndex, BuildSciFiCity);
}

}  // namespace content
