#pragma once
// The run scene, built from one builder by every map that plays the jump run: each map brings its own look
// (sky, fog, light and the scenery below the platforms); the run itself, the HUD and the result panels
// are the same everywhere.
#include <functional>
#include <optional>
#include <vector>

#include "content/templates/Templates.h"
#include "engine/math/Math.h"

namespace eng {
class GameObject;
class Text;
class Transform;
}  // namespace eng

namespace content {

struct RunLook {
  eng::Color sky, horizon, fog;
  float fogStart = 22, fogEnd = 60;
  eng::Color ambient, light;
  eng::Vector3 lightEuler{50, -30, 0};
  // The scenery under the platforms; gets the height of the floor (the fail area's top) and returns the
  // floor, whose colour the run's feedback changes.
  std::function<eng::GameObject*(float floorY)> scenery;
  // The map's platforms and the colours the floor steps through as the level goes on; unset, the tuning
  // table's.
  std::optional<PlatformLook> platforms;
  std::vector<eng::Color> floorColours;
};

// Builds a whole run scene with the given look.
void BuildRunScene(const RunLook& look);

// The labels of the two result panels that the reward counters keep current while the run goes on.
struct ResultLabels {
  eng::Text *overTools = nullptr, *overOils = nullptr, *overCoins = nullptr, *overBest = nullptr, *overScore = nullptr;
  eng::Text *winTools = nullptr, *winOils = nullptr, *winCoins = nullptr, *winBest = nullptr, *winScore = nullptr;
};
// The game-over and win panels (inactive) with their buttons, count-ups, star and new-best marker, the
// celebration effect in front of the camera, and the component that opens them when the run ends.
ResultLabels BuildResultPanels(eng::Transform* canvas, eng::GameObject* camera);

}  // namespace content
