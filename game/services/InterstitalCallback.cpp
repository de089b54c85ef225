/*
 * Interstitial reports from the ad SDK end in the log, except a close, which sends an analytics
 * event and then requests the next interstitial.
 */
#include "game/services/InterstitalCallback.h"

#include "engine/core/Log.h"
#include "game/services/AnalyticsEvents.h"
#include "game/services/InitializeAds.h"

void InterstitalCallback::onInterstitialAdLoad(const std::string& unitId) {
  eng::Log::Info("ads: interstitial {} loaded", unitId);
}

void InterstitalCallback::onInterstitialAdLoadFail(const std::string& unitId, const std::string& code,
                                                   const std::string& message) {
  eng::Log::Warning("ads: interstitial {} failed to load ({}): {}", unitId, code, message);
}

void InterstitalCallback::onInterstitialAdFailedToShow(const std::string& unitId) {
  eng::Log::Warning("ads: interstitial {} failed to show", unitId);
}

// The event counts closes, not shows. Close is also the one report that requests another ad here;
// the other handlers only log.
void InterstitalCallback::onInterstitialAdClose(const std::string&, const sdk::AdCallbackInfo&) {
  AnalyticsEvents::Instance()->TrickEvent("Show_Interstitial");
  InitializeAds::Instance()->loadInterstitialAd();
}
