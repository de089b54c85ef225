#pragma once
// The desktop ad network: loads fill (or fail) after a latency on a worker thread, whose reports reach
// the listeners through the engine's main-thread queue. Shown ads cover the window (AdOverlay); banners
// are strips at the top or bottom.
#include <memory>

#include "sdk/AdMediation.h"

namespace sdk {

class SimulatedAdNetwork : public AdMediation {
 public:
  SimulatedAdNetwork();
  ~SimulatedAdNetwork() override;

  // The process's network, made on first use.
  static SimulatedAdNetwork& Shared();

  void SetDebugLog(bool on) override;
  void Init(const std::string& appId, const std::string& appKey) override;
  void SetBannerListener(BannerAdListener* listener) override;
  void SetInterstitialListener(InterstitialAdListener* listener) override;
  void SetRewardedVideoListener(RewardedVideoAdListener* listener) override;
  void LoadBanner(const std::string& unitId, const ObjectExtras& extras) override;
  void ShowBanner(const std::string& unitId, BannerPosition position) override;
  void RemoveBanner(const std::string& unitId) override;
  void LoadInterstitial(const std::string& unitId, const StringExtras& extras) override;
  bool IsInterstitialReady(const std::string& unitId) override;
  void ShowInterstitial(const std::string& unitId) override;
  std::string InterstitialStatus(const std::string& unitId) override;
  void LoadRewardedVideo(const std::string& unitId, const StringExtras& extras) override;
  bool IsRewardedVideoReady(const std::string& unitId) override;
  void ShowRewardedVideo(const std::string& unitId) override;
  std::string RewardedVideoStatus(const std::string& unitId) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sdk
