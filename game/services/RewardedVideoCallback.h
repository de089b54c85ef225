/*
 * Receives the ad SDK's rewarded-video reports by overriding its listener. Start, end, close and
 * click are ignored, so what the player gets depends on onReward and not on how playback went. The
 * class has no state of its own: the pending action is held by InitializeAds.
 */
#pragma once
// The ad SDK's rewarded-video reports: the reward report alone grants the reward; a failed play shows
// the tips popup.
#include "sdk/RewardedVideoAdListener.h"

class RewardedVideoCallback : public sdk::RewardedVideoAdListener {
 public:
  void onRewardedVideoAdLoaded(const std::string& unitId) override;
  void onRewardedVideoAdLoadFail(const std::string& unitId, const std::string& code,
                                 const std::string& message) override;
  void onRewardedVideoAdPlayStart(const std::string&, const sdk::AdCallbackInfo&) override {}
  void onRewardedVideoAdPlayEnd(const std::string&, const sdk::AdCallbackInfo&) override {}
  void onRewardedVideoAdPlayFail(const std::string& unitId, const std::string& code,
                                 const std::string& message) override;
  // The bool is ignored: closing neither grants nor withdraws anything.
  void onRewardedVideoAdPlayClosed(const std::string&, bool, const sdk::AdCallbackInfo&) override {}
  void onRewardedVideoAdPlayClicked(const std::string&, const sdk::AdCallbackInfo&) override {}
  void onReward(const std::string& unitId, const sdk::AdCallbackInfo& callbackInfo) override;
};
