#include "game/services/InterController.h"

#include "game/services/InitializeAds.h"

void InterController::OnEnable() {
  if (ShowCount == 0) return;
  InitializeAds::Instance()->showInterstitialAd();
  // Reset whether or not an ad was ready: several purchases lead to one attempt.
  ShowCount = 0;
}
