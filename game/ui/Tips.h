#pragma once
// The popup layer of a screen: one of four fixed messages when its event is raised, or a free text on
// request, each shown for one second. Nothing queues: the first close after a trigger hides all four
// messages shown so far.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

class Tips : public eng::Component {
 public:
  // The free-text delegate: a receiver and its one-string operation.
  struct ShowTips {
    eng::Handle<Tips> receiver;
    void (Tips::*operation)(std::string_view) = nullptr;
    bool operator==(const ShowTips& o) const { return receiver == o.receiver && operation == o.operation; }
  };
  // Exactly the Tips components enabled right now; free-text tips go to all of them.
  static inline std::vector<ShowTips> OnShowTIpsHandler;

  // Set by the scene author.
  eng::Handle<eng::GameObject> ComingSoon;
  eng::Handle<eng::GameObject> NotEnoughMoney;
  eng::Handle<eng::GameObject> Achievement;
  eng::Handle<eng::GameObject> NotHave;
  eng::Handle<eng::Text> NoramlTIps;  // its own object is the free-text popup

  // Shows value on every enabled Tips; with none enabled, nothing is shown.
  static void OnTriggerTips(std::string_view value);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void OnComingSoon();
  void OnNotEnoughMoney();
  void OnGetAchievement();
  void OnNotHave();
  void OnShowTips(std::string_view value);
  void CloseTips();
  void OnCloseTIps();

 private:
  void ShowFor1s(eng::Handle<eng::GameObject>& message);
};
