#pragma once
// The run's progress on the HUD, as "N/100" and as a bar, refreshed on every landing; and the home button.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Slider;
class Text;
}  // namespace eng

class GameUI : public eng::Component {
 public:
  eng::Handle<eng::Text> _groundCount_Text;      // set by the scene author
  eng::Handle<eng::Slider> _groundCount_Slider;  // set by the scene author, with its range (0 to 100)

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  // The HitGround handler: shows the progress GameManager holds now.
  void HitGround();
  // The home button: leaves the run for the launch scene. Coins are already saved; the run's tools and oil
  // drums are dropped, and no star or win is counted.
  void OnBackHome();
};
