#pragma once
// The desktop ad network: loads fill (or fail) after a latency on a worker thread, whose reports reach
// the listeners through the engine's main-thread queue. Shown ads cover the window (AdOverlay); banners
// are strips at the top or bottom.
#include <memory>

#include "sdk/AdMediation.h"
#include "sdk/AdNetworkSettings.h"

namespace sdk {

class SimulatedAdNetwork : public AdMediation {
 public:
  SimulatedAdNetwork();
  ~SimulatedAdNetwork() override;

  // The process's network, made on first use; it follows the frames (see Pump) by itself.
  static SimulatedAdNetwork& Shared();

  // The app's start: settings from DATA_DIR/ads.json; a headless run always closes its ads itself.
  void Configure(const std::string& dataDir, bool headless);
  void SetSettings(const AdNetworkSettings& settings);
  const AdNetworkSettings& settings() const;

  // Lets the network's clock reach `now` (seconds of unscaled game time) and waits until the worker has
  // handled everything due by then, so its reports are in the main-thread queue for the next frame and
  // a seeded run repeats exactly. The shared network is pumped at the end of every frame.
  void Pump(double now);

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

  struct Impl;  // the network's state, in the .cpp

 private:
  // Shared so that reports still queued for the main thread can tell the network is gone.
  std::shared_ptr<Impl> impl_;
};

}  // namespace sdk
