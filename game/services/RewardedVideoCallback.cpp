/*
 * Turns rewarded-video reports into effects: a reward is counted, runs the pending action and
 * requests the next video, a failed play puts up a tips popup, and load results are only logged.
 * The action is not kept here; it is taken from InitializeAds when the reward arrives.
 */
#include "game/services/RewardedVideoCallback.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "game/services/AnalyticsEvents.h"
#include "game/services/InitializeAds.h"

void RewardedVideoCallback::onRewardedVideoAdLoaded(const std::string& unitId) {
  eng::Log::Info("ads: rewarded video {} loaded", unitId);
}

void RewardedVideoCallback::onRewardedVideoAdLoadFail(const std::string& unitId, const std::string& code,
                                                      const std::string& message) {
  eng::Log::Warning("ads: rewarded video {} failed to load ({}): {}", unitId, code, message);
}

void RewardedVideoCallback::onRewardedVideoAdPlayFail(const std::string& unitId, const std::string& code,
                                                      const std::string& message) {
  eng::Log::Warning("ads: rewarded video {} failed to play ({}): {}", unitId, code, message);
  // One popup at a time: a holder that already has a child is showing one.
  eng::GameObject* holder = eng::GameObject::Find("CustomWZPanel/Tips");
  // Without a holder in the scene the failure shows up in the log alone.
  if (holder == nullptr || holder->transform().childCount() > 0) return;
  if (!eng::Resources::HasTemplate("Prefabs/Tips")) {
    eng::Log::Warning("ads: no \"Prefabs/Tips\" template, the play failure shows nothing");
    return;
  }
  eng::GameObject* tips = eng::Resources::Instantiate("Prefabs/Tips");
  if (tips != nullptr) tips->transform().SetParent(&holder->transform(), false);
}

void RewardedVideoCallback::onReward(const std::string&, const sdk::AdCallbackInfo&) {
  AnalyticsEvents::Instance()->TrickEvent("Show_RV");
  InitializeAds* ads = InitializeAds::Instance();
  eng::Log::Info("ads: reward for {}", AdTypeName(ads->adType));
  // An empty action is skipped, so a reward with nothing pending still sends the event and
  // requests the next video.
  if (std::function<void()> action = InitializeAds::TakeRewardAction()) action();
  // Comes after the action, which may already have asked for a scene load.
  ads->loadVideo();
}
