#include "content/AdIds.h"
#include "content/scenes/Scenes.h"
#include "engine/core/GameObject.h"
#include "game/services/InitializeAds.h"

namespace content {

void BuildAdObjects() {
  eng::GameObject* go = eng::GameObject::Create("InitializeAds");
  auto* ads = go->AddComponent<InitializeAds>();
  ads->_AppKey = AdIds().appKey;
  ads->adType = AdType::MONEY;  // the run's videos pay coins and continues
}

}  // namespace content
