#pragma once
// Opens the result panel 1.3 s after the run ends: the game-over panel after a fall (with an interstitial
// attempt), the win panel and the celebration after a win. Only the first ending of a run opens a panel.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class UIManager : public eng::Component {
 public:
  // Set by the scene author; each starts inactive.
  eng::Handle<eng::GameObject> GameOverPanel;
  eng::Handle<eng::GameObject> GameWinPanel;
  eng::Handle<eng::GameObject> ParticalSyatemObject;

  // Seconds between the end of the run and its panel.
  static constexpr float kPanelDelay = 1.3f;

  void OnEnable() override;
  void OnDisable() override;

  void GameOver();
  void LevelWin();

 private:
  void StartGameOverPanel();
  void StartGameWinPanel();
};
