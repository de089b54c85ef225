/*
 * Declares the listener that InitializeAds registers with its first banner request. It has no
 * fields, and the unit id comes with each call, so one object can serve several banners.
 */
#pragma once
// The ad SDK's banner reports: loads are logged, nothing else is acted on.
#include "sdk/BannerAdListener.h"

class BannerCallback : public sdk::BannerAdListener {
 public:
  void onAdLoad(const std::string& unitId) override;
  void onAdLoadFail(const std::string& unitId, const std::string& code, const std::string& message) override;
  // This and the overrides below have empty bodies, so a failed automatic refresh leaves no log
  // line here, unlike a failed load.
  void onAdImpress(const std::string&, const sdk::AdCallbackInfo&) override {}
  void onAdClick(const std::string&, const sdk::AdCallbackInfo&) override {}
  void onAdAutoRefresh(const std::string&, const sdk::AdCallbackInfo&) override {}
  void onAdAutoRefreshFail(const std::string&, const std::string&, const std::string&) override {}
  void onAdClose(const std::string&, const sdk::AdCallbackInfo&) override {}
  void onAdCloseButtonTapped(const std::string&, const sdk::AdCallbackInfo&) override {}
};
