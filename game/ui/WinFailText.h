#pragma once
// On a result panel: reports the run's score to the leaderboard each time the panel opens, counts the score
// label up from 0 to the run score and the progress bar up to the progress reached (1.5 s each), then shows
// the star.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenHandle.h"

namespace eng {
class Slider;
class Text;
}  // namespace eng

class WinFailText : public eng::Component {
 public:
  eng::Handle<eng::Text> txt_Sorce;      // the panel's score label, kept at the run score; set by the scene author
  eng::Handle<eng::Slider> slider;       // the level's progress bar, range set by the scene author
  eng::Handle<eng::GameObject> Star;     // shown when the progress count-up ends; set by the scene author
  eng::TweenHandle sequence;             // the score count-up; kept after it completes
  eng::TweenHandle levelSequence;        // the progress count-up; kept after it completes
  float sorce = 0;                       // the score counted up to
  int32_t level = 0;                     // the progress counted up to

  static constexpr float kCountUpSeconds = 1.5f;

  void Awake() override;
  void OnEnable() override;

  // The score a label shows: a finite decimal number, spaces around it allowed; nothing otherwise.
  static std::optional<float> ParseScore(std::string_view text);
};
