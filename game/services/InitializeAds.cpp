/*
 * Starts the ad SDK, requests ads and shows them. Awake initialises the SDK and asks for one
 * interstitial and one video; a show call then either displays a ready ad or asks for another
 * load. The reward for a shown video waits in static fields until TakeRewardAction hands it out.
 * Listeners and pending reward are static, so they are shared by the controllers of different
 * scenes.
 */
#include "game/services/InitializeAds.h"

#include <cmath>

#include "engine/core/Log.h"
#include "game/services/AdSettings.h"
#include "game/services/AnalyticsEvents.h"
#include "game/services/BannerCallback.h"
#include "game/services/InterstitalCallback.h"
#include "game/services/RewardedVideoCallback.h"

// The ids are copied at construction, so later changes to AdSettings do not reach this object.
InitializeAds::InitializeAds()
    : _AppID(AdSettings::Current().appId),
      _InterstitialID(AdSettings::Current().interstitialId),
      _VideoID(AdSettings::Current().videoId) {}

void InitializeAds::Awake() {
  SingleBaseMono<InitializeAds>::Awake();
  sdk::AdMediation& ads = sdk::AdMediation::Get();
  ads.SetDebugLog(true);
  ads.Init(_AppID, _AppKey);
  // Both loads come after Init, so the SDK is set up before the first requests go out.
  loadInterstitialAd();
  loadVideo();
}

void InitializeAds::LoadBannerAd(const std::string& ID, eng::Vector2 size, sdk::BannerPosition pos) {
  AnalyticsEvents::Instance()->TrickEvent("Load_Banner");
  sdk::AdMediation& ads = sdk::AdMediation::Get();
  // A controller in a later scene finds the listener already set and does not register a second
  // one.
  if (bannerCallback == nullptr) {
    bannerCallback = new BannerCallback();
    ads.SetBannerListener(bannerCallback);
  }
  sdk::AdMediation::ObjectExtras extras;
  // The SDK size takes whole pixels: a width of 320.9 becomes 320.
  extras.emplace(sdk::AdMediation::kBannerSizeKey,
                 sdk::AdSize{static_cast<int>(std::trunc(size.x)), static_cast<int>(std::trunc(size.y)), true});
  ads.LoadBanner(ID, extras);
  ShowBanner(ID, pos);
}

void InitializeAds::ShowBanner(const std::string& ID, sdk::BannerPosition pos) {
  AnalyticsEvents::Instance()->TrickEvent("Show_Banner");
  sdk::AdMediation::Get().ShowBanner(ID, pos);
}

void InitializeAds::loadInterstitialAd() {
  AnalyticsEvents::Instance()->TrickEvent("Load_Interstitial");
  sdk::AdMediation& ads = sdk::AdMediation::Get();
  if (callback == nullptr) {
    callback = new InterstitalCallback();
    // Registered before the load below, so the report on this very request has a listener.
    ads.SetInterstitialListener(callback);
  }
  sdk::AdMediation::StringExtras extras;
  extras.emplace("age", "22");
  extras.emplace("sex", "man");
  extras.emplace("interstitial", "3");
  ads.LoadInterstitial(_InterstitialID, extras);
}

void InitializeAds::showInterstitialAd(std::function<void()> callBack) {
  sdk::AdMediation& ads = sdk::AdMediation::Get();
  if (ads.IsInterstitialReady(_InterstitialID)) {
    ads.ShowInterstitial(_InterstitialID);
    if (callBack) callBack();
    return;
  }
  // A load under way is left to finish instead of being requested again.
  if (ads.InterstitialStatus(_InterstitialID) != sdk::AdMediation::kLoading) loadInterstitialAd();
}

void InitializeAds::loadVideo() {
  AnalyticsEvents::Instance()->TrickEvent("Load_RV");
  sdk::AdMediation& ads = sdk::AdMediation::Get();
  if (callbackListener == nullptr) {
    callbackListener = new RewardedVideoCallback();
    ads.SetRewardedVideoListener(callbackListener);
  }
  ads.LoadRewardedVideo(_VideoID, {});
}

void InitializeAds::showVideo(std::function<void()> callBack, const eng::Component* owner) {
  sdk::AdMediation& ads = sdk::AdMediation::Get();
  if (ads.IsRewardedVideoReady(_VideoID)) {
    ads.ShowRewardedVideo(_VideoID);
    // Only a video that is shown sets the pending reward. It overwrites one left by an earlier
    // video that never reported a reward.
    _action = std::move(callBack);
    _actionOwner = const_cast<eng::Component*>(owner);
    // An empty handle can mean no owner was given or the owner is gone; this flag tells the two
    // apart.
    _actionHasOwner = owner != nullptr;
    return;
  }
  if (ads.RewardedVideoStatus(_VideoID) != sdk::AdMediation::kLoading) loadVideo();
}

std::function<void()> InitializeAds::TakeRewardAction() {
  std::function<void()> action = std::move(_action);
  // A moved-from std::function has an unspecified value, so it is cleared explicitly; a second
  // report then finds nothing.
  _action = nullptr;
  // Worked out before the handle and flag are reset below, as both are needed for the answer.
  const bool ownerGone = _actionHasOwner && _actionOwner.Get() == nullptr;
  _actionOwner = nullptr;
  _actionHasOwner = false;
  if (action && ownerGone) {
    eng::Log::Info("ads: reward dropped, the screen that asked for it is gone");
    return {};
  }
  return action;
}

void InitializeAds::ResetForTests() {
  delete bannerCallback;
  delete callback;
  delete callbackListener;
  // With the pointers null, the next load of each format creates and registers a new listener.
  bannerCallback = nullptr;
  callback = nullptr;
  callbackListener = nullptr;
  _action = nullptr;
  _actionOwner = nullptr;
  _actionHasOwner = false;
}
