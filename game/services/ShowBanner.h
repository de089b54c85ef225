#pragma once
// Put on a screen that wants a banner: when the screen is enabled it removes both banners and/or
// requests one, as the scene author set the flags. Disabling it leaves the banner up.
#include <string>

#include "engine/core/Component.h"

class ShowBanner : public eng::Component {
 public:
  enum class BannerShowType { LOADTOP = 0, LOADBOTTOM = 1 };

  ShowBanner();

  BannerShowType m_bannerShowType = BannerShowType::LOADBOTTOM;
  std::string BannerBottomID;
  std::string BannerTopID;
  bool isShowBanner = false;
  bool isHideBanner = false;

  void OnEnable() override;
};
