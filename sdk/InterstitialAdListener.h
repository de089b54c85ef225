/*
 * Declares the reports a receiver gets about interstitial ads; all nine handlers are pure virtual,
 * so an implementing class has to define each one, even those it has no use for.
 */
#pragma once
// Reports of the ad network about interstitials, delivered on the main thread.
#include <string>

#include "sdk/AdCallbackInfo.h"

namespace sdk {

class InterstitialAdListener {
 public:
  // Virtual, so an implementation can be deleted through a pointer to this interface.
  virtual ~InterstitialAdListener() = default;
  virtual void onInterstitialAdLoad(const std::string& unitId) = 0;
  virtual void onInterstitialAdLoadFail(const std::string& unitId, const std::string& code,
                                        const std::string& message) = 0;
  virtual void onInterstitialAdShow(const std::string& unitId, const AdCallbackInfo& info) = 0;
  // Unlike the load and video failures, this one brings no code or message, only the unit.
  virtual void onInterstitialAdFailedToShow(const std::string& unitId) = 0;
  virtual void onInterstitialAdClose(const std::string& unitId, const AdCallbackInfo& info) = 0;
  virtual void onInterstitialAdClick(const std::string& unitId, const AdCallbackInfo& info) = 0;
  virtual void onInterstitialAdStartPlayingVideo(const std::string& unitId, const AdCallbackInfo& info) = 0;
  virtual void onInterstitialAdEndPlayingVideo(const std::string& unitId, const AdCallbackInfo& info) = 0;
  virtual void onInterstitialAdFailedToPlayVideo(const std::string& unitId, const std::string& code,
                                                 const std::string& message) = 0;
};

}  // namespace sdk
