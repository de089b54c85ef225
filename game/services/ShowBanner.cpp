/*
 * On enable, takes the banners down if asked and then requests one at the top or bottom if asked.
 * Both ids are copied from AdSettings when the component is constructed.
 */
#include "game/services/ShowBanner.h"

#include "engine/core/Screen.h"
#include "game/services/AdSettings.h"
#include "game/services/InitializeAds.h"

ShowBanner::ShowBanner()
    : BannerBottomID(AdSettings::Current().bannerBottomId), BannerTopID(AdSettings::Current().bannerTopId) {}

void ShowBanner::OnEnable() {
  // Removal comes first, so with both flags set the new request is not undone by it.
  if (isHideBanner) {
    sdk::AdMediation& ads = sdk::AdMediation::Get();
    ads.RemoveBanner(BannerTopID);
    ads.RemoveBanner(BannerBottomID);
  }
  if (!isShowBanner) return;
  const int width = eng::Screen::width();
  const int height = eng::Screen::height();
  switch (m_bannerShowType) {
    case BannerShowType::LOADBOTTOM:
      InitializeAds::Instance()->LoadBannerAd(BannerBottomID, {float(width), 100.0f}, sdk::BannerPosition::Bottom);
      break;
    case BannerShowType::LOADTOP:
      // The halving is in whole numbers: a height of 1335 asks for 667.
      InitializeAds::Instance()->LoadBannerAd(BannerTopID, {float(width), float(height / 2)}, sdk::BannerPosition::Top);
      break;
  }
}
