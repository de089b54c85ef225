#pragma once
// What the player sees when a run ends, until the result panels exist: 1.3 s after the fall or the win a
// prompt appears over the run, and a tap anywhere starts the level again (pool emptied, carry-over cleared,
// as every way out of a run does). It saves nothing of its own.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Text;
}

class RunEndPrompt : public eng::Component {
 public:
  eng::Handle<eng::GameObject> panel;  // the prompt, hidden until the run ends; set by the scene author
  eng::Handle<eng::Text> title;        // its headline; set by the scene author
  std::string failText;                // the headline after a fall; set by the scene author
  std::string winText;                 // the headline after a win; set by the scene author
  float delay = 1.3f;                  // seconds between the end of the run and the prompt

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPlayerDid();
  void OnLevelWin();
  // The prompt's button: plays the level again.
  void OnClickRestart();

 private:
  void Show(const std::string& headline);
  bool _ended = false;
};
