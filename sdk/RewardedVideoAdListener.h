#pragma once
// Reports of the ad network about rewarded videos, delivered on the main thread. onReward comes only
// for a video watched to its end; the close report says whether it was, but grants nothing itself.
#include <string>

#include "sdk/AdCallbackInfo.h"

namespace sdk {

class RewardedVideoAdListener {
 public:
  virtual ~RewardedVideoAdListener() = default;
  virtual void onRewardedVideoAdLoaded(const std::string& unitId) = 0;
  virtual void onRewardedVideoAdLoadFail(const std::string& unitId, const std::string& code,
                                         const std::string& message) = 0;
  virtual void onRewardedVideoAdPlayStart(const std::string& unitId, const AdCallbackInfo& info) = 0;
  virtual void onRewardedVideoAdPlayEnd(const std::string& unitId, const AdCallbackInfo& info) = 0;
  virtual void onRewardedVideoAdPlayFail(const std::string& unitId, const std::string& code,
                                         const std::string& message) = 0;
  virtual void onRewardedVideoAdPlayClosed(const std::string& unitId, bool isReward,
                                           const AdCallbackInfo& info) = 0;
  virtual void onRewardedVideoAdPlayClicked(const std::string& unitId, const AdCallbackInfo& info) = 0;
  virtual void onReward(const std::string& unitId, const AdCallbackInfo& info) = 0;
};

}  // namespace sdk
