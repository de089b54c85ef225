/*
 * Receives the ad SDK's interstitial reports by overriding its listener. Load results and show
 * failures go to the log, while a close leads to the next request, so one ad brings on another.
 * The class keeps no state of its own and reaches analytics and the ad loader through their
 * singletons.
 */
#pragma once
// The ad SDK's interstitial reports: a closed interstitial is counted and the next one requested.
#include "sdk/InterstitialAdListener.h"

class InterstitalCallback : public sdk::InterstitialAdListener {
 public:
  void onInterstitialAdLoad(const std::string& unitId) override;
  void onInterstitialAdLoadFail(const std::string& unitId, const std::string& code,
                                const std::string& message) override;
  // Empty because the view is counted on close.
  void onInterstitialAdShow(const std::string&, const sdk::AdCallbackInfo&) override {}
  void onInterstitialAdFailedToShow(const std::string& unitId) override;
  void onInterstitialAdClose(const std::string& unitId, const sdk::AdCallbackInfo& callbackInfo) override;
  void onInterstitialAdClick(const std::string&, const sdk::AdCallbackInfo&) override {}
  void onInterstitialAdStartPlayingVideo(const std::string&, const sdk::AdCallbackInfo&) override {}
  void onInterstitialAdEndPlayingVideo(const std::string&, const sdk::AdCallbackInfo&) override {}
  void onInterstitialAdFailedToPlayVideo(const std::string&, const std::string&, const std::string&) override {}
};
