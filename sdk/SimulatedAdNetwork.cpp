#include "sdk/SimulatedAdNetwork.h"

#include "engine/core/Log.h"

namespace sdk {

struct SimulatedAdNetwork::Impl {};

SimulatedAdNetwork::SimulatedAdNetwork() : impl_(std::make_unique<Impl>()) {}
SimulatedAdNetwork::~SimulatedAdNetwork() = default;

SimulatedAdNetwork& SimulatedAdNetwork::Shared() {
  static SimulatedAdNetwork network;
  return network;
}

void SimulatedAdNetwork::SetDebugLog(bool) {}
void SimulatedAdNetwork::Init(const std::string& appId, const std::string&) { eng::Log::Info("ads: init {}", appId); }
void SimulatedAdNetwork::SetBannerListener(BannerAdListener*) {}
void SimulatedAdNetwork::SetInterstitialListener(InterstitialAdListener*) {}
void SimulatedAdNetwork::SetRewardedVideoListener(RewardedVideoAdListener*) {}
void SimulatedAdNetwork::LoadBanner(const std::string&, const ObjectExtras&) {}
void SimulatedAdNetwork::ShowBanner(const std::string&, BannerPosition) {}
void SimulatedAdNetwork::RemoveBanner(const std::string&) {}
void SimulatedAdNetwork::LoadInterstitial(const std::string&, const StringExtras&) {}
bool SimulatedAdNetwork::IsInterstitialReady(const std::string&) { return false; }
void SimulatedAdNetwork::ShowInterstitial(const std::string&) {}
std::string SimulatedAdNetwork::InterstitialStatus(const std::string&) { return "noAd"; }
void SimulatedAdNetwork::LoadRewardedVideo(const std::string&, const StringExtras&) {}
bool SimulatedAdNetwork::IsRewardedVideoReady(const std::string&) { return false; }
void SimulatedAdNetwork::ShowRewardedVideo(const std::string&) {}
std::string SimulatedAdNetwork::RewardedVideoStatus(const std::string&) { return "noAd"; }

}  // namespace sdk
