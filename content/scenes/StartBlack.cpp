// "StartBlack", build position 0: the launch scene. Until the intro and the start menu exist, it sends the
// player straight to the chosen theme map.
#include "content/scenes/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/core/PlayerPrefsController.h"

namespace content {
namespace {
struct LaunchToMap : eng::Component {
  void Start() override {
    std::string map = PlayerPrefsController::Instance()->CurrentScene();
    if (!eng::SceneManager::Has(map)) {
      eng::Log::Warning("saved map \"{}\" is not in the build; starting \"Sci-Fi City\"", map);
      map = "Sci-Fi City";
    }
    eng::SceneManager::LoadScene(map);
  }
};
}  // namespace

void BuildStartBlack() { eng::GameObject::Create("Launch")->AddComponent<LaunchToMap>(); }

}  // namespace content
