#include "content/Content.h"

#include "content/scenes/Scenes.h"
#include "content/templates/Templates.h"
#include "engine/core/SceneManager.h"

namespace content {

void RegisterAll() {
  RegisterAudio();
  RegisterGroundTemplates();
  RegisterRewardTemplates();
  RegisterPlayerTemplates();
  eng::SceneManager::Register("StartBlack", kStartBlackIndex, BuildStartBlack);
  eng::SceneManager::Register("Sci-Fi City", kSciFiCityIndex, BuildSciFiCity);
}

}  // namespace content
