#pragma once
// The one-time help flow. While "Help" is 0 and the player owns 50 coins, the help prompt shows a second
// after each enable; its go-to-fans button takes the help (a star and a win) and goes home. From then on
// every enable hides the game and main panels and opens the fans panel, until its button finishes the help.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scheduler.h"

class EndHelp : public eng::Component {
 public:
  // Set by the scene author, in this order; _HelpPanel may stay empty (then the prompt never shows).
  eng::Handle<eng::GameObject> _GamePanel;
  eng::Handle<eng::GameObject> _MainPanel;
  eng::Handle<eng::GameObject> _FansPanel;
  eng::Handle<eng::GameObject> _HelpPanel;

  static constexpr int kCoinsForHelp = 50;

  void OnEnable() override;
  void OnGoToFansClick();
  void OnEndHelpClick();

 private:
  eng::Routine ShowHelpLater();
};
