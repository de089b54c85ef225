// "StartBlack", build position 0: the launch scene. Until the intro and the start menu exist, it sends the
// player straight to the chosen theme map.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "content/scenes/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/core/PlayerPrefsController.h"

namespace content {
namespace {
// The scenes a run can be played in; a saved map names one of them. Anything else (this launch scene
// itself, say) would send the launch back into a load of itself, every frame.
constexpr std::string_view kThemeMaps[] = {"Sci-Fi City", "WinterFall Town", "Western", "Pirate Island"};

struct LaunchToMap : eng::Component {
  void Start() override {
    std::string map = PlayerPrefsController::Instance()->CurrentScene();
    if (std::find(std::begin(kThemeMaps), std::end(kThemeMaps), map) == std::end(kThemeMaps)) {
      eng::Log::Warning("saved map \"{}\" is not a theme map; starting \"Sci-Fi City\"", map);
      map = "Sci-Fi City";
    } else if (!eng::SceneManager::Has(map)) {
      eng::Log::Warning("saved map \"{}\" is not in the build; starting \"Sci-Fi City\"", map);
      map = "Sci-Fi City";
    }
    eng::SceneManager::LoadScene(map);
  }
};
}  // namespace

void BuildStartBlack() { eng::GameObject::Create("Launch")->AddComponent<LaunchToMap>(); }

}  // namespace content
