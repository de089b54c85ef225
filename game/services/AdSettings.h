#pragma once
// The ad network's ids, supplied with the build: content fills Current() before the first scene, and
// the ad components take their defaults from it when they are made.
#include <string>

struct AdSettings {
  std::string appId;
  std::string appKey;
  std::string interstitialId;
  std::string videoId;
  std::string bannerTopId;
  std::string bannerBottomId;

  static AdSettings& Current();
};
