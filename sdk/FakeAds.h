#pragma once
// Test recorder for the ad SDK: install it with AdMediation::SetBackend(&fake). Every call is kept in
// order as one line ("LoadRewardedVideo video-id"); readiness and status per placement are set by the
// test, and the registered listeners are at hand to deliver reports.
#include <any>
#include <map>
#include <string>
#include <vector>

#include "sdk/AdMediation.h"

namespace sdk {

class FakeAds : public AdMediation {
 public:
  std::vector<std::string> calls;
  std::map<std::string, bool> ready;          // by placement id; absent is not ready
  std::map<std::string, std::string> status;  // by placement id; absent is "noAd"
  std::map<std::string, AdSize> bannerSizes;  // the size record of each banner load
  std::map<std::string, StringExtras> extras; // the extras of each interstitial or video load
  BannerAdListener* bannerListener = nullptr;
  InterstitialAdListener* interstitialListener = nullptr;
  RewardedVideoAdListener* videoListener = nullptr;

  void SetDebugLog(bool on) override { calls.push_back(std::string("SetDebugLog ") + (on ? "on" : "off")); }
  void Init(const std::string& appId, const std::string& appKey) override {
    calls.push_back("Init " + appId + " " + appKey);
  }
  void SetBannerListener(BannerAdListener* l) override { bannerListener = l, calls.push_back("SetBannerListener"); }
  void SetInterstitialListener(InterstitialAdListener* l) override {
    interstitialListener = l, calls.push_back("SetInterstitialListener");
  }
  void SetRewardedVideoListener(RewardedVideoAdListener* l) override {
    videoListener = l, calls.push_back("SetRewardedVideoListener");
  }
  void LoadBanner(const std::string& id, const ObjectExtras& e) override {
    auto it = e.find(kBannerSizeKey);
    if (it != e.end()) {
      if (const AdSize* s = std::any_cast<AdSize>(&it->second)) bannerSizes[id] = *s;
    }
    calls.push_back("LoadBanner " + id);
  }
  void ShowBanner(const std::string& id, BannerPosition p) override {
    calls.push_back("ShowBanner " + id + (p == BannerPosition::Top ? " top" : " bottom"));
  }
  void RemoveBanner(const std::string& id) override { calls.push_back("RemoveBanner " + id); }
  void LoadInterstitial(const std::string& id, const StringExtras& e) override {
    extras[id] = e;
    calls.push_back("LoadInterstitial " + id);
  }
  bool IsInterstitialReady(const std::string& id) override { return Ready(id); }
  void ShowInterstitial(const std::string& id) override { calls.push_back("ShowInterstitial " + id); }
  std::string InterstitialStatus(const std::string& id) override { return Status(id); }
  void LoadRewardedVideo(const std::string& id, const StringExtras& e) override {
    extras[id] = e;
    calls.push_back("LoadRewardedVideo " + id);
  }
  bool IsRewardedVideoReady(const std::string& id) override { return Ready(id); }
  void ShowRewardedVideo(const std::string& id) override { calls.push_back("ShowRewardedVideo " + id); }
  std::string RewardedVideoStatus(const std::string& id) override { return Status(id); }

 private:
  bool Ready(const std::string& id) const {
    auto it = ready.find(id);
    return it != ready.end() && it->second;
  }
  std::string Status(const std::string& id) const {
    auto it = status.find(id);
    return it == status.end() ? "noAd" : it->second;
  }
};

}  // namespace sdk
