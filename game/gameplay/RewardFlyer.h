#pragma once
// Flies a batch of reward icons from a spot to a counter and credits a saved total once they have all
// arrived (win platform, daily sign-in). Each batch is a RewardFlight object in the active scene; a
// batch cut short (scene load, quitting, icons destroyed) credits its amount at once, so nothing shown
// as earned is lost, and the credit happens exactly once either way.
#include <string>

#include "engine/core/GameObject.h"
#include "game/core/SingleBase.h"
#include "game/gameplay/RewardType.h"

class RewardFlyer : public SingleBase<RewardFlyer> {
 public:
  // Takes the coin, oil-drum and tool icon templates, and parks in the pool what a flight of up to
  // kWarmIcons icons needs (the flight and its icons), so the flight allocates nothing.
  void InitializeRewardSystem();
  static constexpr int kWarmIcons = 20;  // the doubled sixth-day claim flies 20
  bool Initialized() const { return !_coin.empty(); }

  // IconViewNumber icons appear under parent 0.01 s apart and fly to target in intervalTime seconds
  // (InBack); when the last lands, addCount is added to the saved total of type and ShowReward is raised.
  void AddReward(int IconViewNumber, int addCount, float intervalTime, RewardType type, eng::GameObject* parent,
                 eng::GameObject* target);

  // Template paths; empty until InitializeRewardSystem has run.
  std::string _coin;
  std::string _oll;
  std::string _tool;
};
