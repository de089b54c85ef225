#pragma once
// The ad controller: starts the ad SDK, keeps one interstitial and one rewarded video requested, and
// offers the load and show operations the rest of the game calls through Instance(). One lives in every
// scene that can show a result panel, the sign-in panel, a ShowBanner or an InterController.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "game/core/SingleBaseMono.h"
#include "game/services/AdType.h"
#include "sdk/AdMediation.h"

class BannerCallback;
class InterstitalCallback;
class RewardedVideoCallback;

class InitializeAds : public SingleBaseMono<InitializeAds> {
 public:
  InitializeAds();

  std::string _AppKey;  // set by the scene author
  std::string _AppID;
  std::string _InterstitialID;
  std::string _VideoID;
  AdType adType = AdType::REVEAL;

  // Created and registered with the SDK by the first request of their format; they live as long as the
  // process (the listeners are stateless).
  static inline BannerCallback* bannerCallback = nullptr;
  static inline InterstitalCallback* callback = nullptr;
  static inline RewardedVideoCallback* callbackListener = nullptr;
  // The pending reward of the video on screen: set by a showVideo that showed one, taken (and so cleared)
  // by the first reward report, so a report that comes twice for one show grants once.
  static inline std::function<void()> _action;

  void Awake() override;

  // size is width and height in pixels (truncated to whole pixels); the banner is shown at once,
  // without waiting for its load report.
  void LoadBannerAd(const std::string& ID, eng::Vector2 size, sdk::BannerPosition pos);
  void ShowBanner(const std::string& ID, sdk::BannerPosition pos);
  void loadInterstitialAd();
  // Runs callBack right after the show request when an ad was ready (not when it closes); otherwise
  // requests a load unless one is under way and drops callBack.
  void showInterstitialAd(std::function<void()> callBack = {});
  void loadVideo();
  // callBack grants the reward; it runs on the main thread when the SDK reports the video watched to its
  // end, at most once per show. Give owner (the component whose state callBack touches) and a reward
  // that arrives after owner was destroyed is dropped with a log line instead of running. With no video
  // ready, callBack is dropped and a load is requested unless one is under way.
  void showVideo(std::function<void()> callBack, const eng::Component* owner = nullptr);

  // The reward report's step: hands out the pending action once and clears it. Empty when none is
  // pending, or when its owner is gone (logged).
  static std::function<void()> TakeRewardAction();
  // Deletes the listeners and forgets the pending action (tests, between SDK stand-ins).
  static void ResetForTests();

 private:
  static inline eng::Handle<eng::Component> _actionOwner;
  static inline bool _actionHasOwner = false;
};
