#pragma once
// Ad mediation SDK stand-in: the operations the game's ad controller needs, keyed by placement id. By
// default they go to the simulated ad network (SimulatedAdNetwork); tests plug the recorder FakeAds.
// Main thread only; reports reach the registered listeners on the main thread.
#include <any>
#include <map>
#include <string>

namespace sdk {

class BannerAdListener;
class InterstitialAdListener;
class RewardedVideoAdListener;

enum class BannerPosition { Top, Bottom };

// A banner's size in window pixels (the only unit the stand-in knows; `pixels` says so explicitly).
struct AdSize {
  int width = 0;
  int height = 0;
  bool pixels = true;
};

class AdMediation {
 public:
  // The extras key of a banner's size, mapped to an AdSize.
  static constexpr const char* kBannerSizeKey = "banner_ad_size";
  // The status text of a placement whose load is under way.
  static constexpr const char* kLoading = "isLoading";

  using ObjectExtras = std::map<std::string, std::any>;
  using StringExtras = std::map<std::string, std::string>;

  virtual ~AdMediation() = default;

  virtual void SetDebugLog(bool on) = 0;
  virtual void Init(const std::string& appId, const std::string& appKey) = 0;

  // Listeners are not owned and must outlive their registration.
  virtual void SetBannerListener(BannerAdListener* listener) = 0;
  virtual void SetInterstitialListener(InterstitialAdListener* listener) = 0;
  virtual void SetRewardedVideoListener(RewardedVideoAdListener* listener) = 0;

  virtual void LoadBanner(const std::string& unitId, const ObjectExtras& extras) = 0;
  virtual void ShowBanner(const std::string& unitId, BannerPosition position) = 0;
  virtual void RemoveBanner(const std::string& unitId) = 0;

  virtual void LoadInterstitial(const std::string& unitId, const StringExtras& extras) = 0;
  virtual bool IsInterstitialReady(const std::string& unitId) = 0;
  virtual void ShowInterstitial(const std::string& unitId) = 0;
  // kLoading while a load runs; otherwise the network's own words ("ready", "noAd", ...).
  virtual std::string InterstitialStatus(const std::string& unitId) = 0;

  virtual void LoadRewardedVideo(const std::string& unitId, const StringExtras& extras) = 0;
  virtual bool IsRewardedVideoReady(const std::string& unitId) = 0;
  virtual void ShowRewardedVideo(const std::string& unitId) = 0;
  virtual std::string RewardedVideoStatus(const std::string& unitId) = 0;

  // The SDK in use: the simulated network unless one was set. Null restores the simulated network.
  static AdMediation& Get();
  static void SetBackend(AdMediation* backend);
};

}  // namespace sdk
