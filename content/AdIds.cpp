#include "content/AdIds.h"

namespace content {

const AdSettings& AdIds() {
  // Placement and app ids: a lower-case letter and 13 lower-case hexadecimal digits.
  static const AdSettings ids{
      .appId = "a61c2f0e9b3d7a",
      .appKey = "5c0e7a1f93d24b68a0f1c7e2d9b34a56",
      .interstitialId = "b3e8a0c4f19d62",
      .videoId = "b7d45e1a0c9f38",
      .bannerTopId = "b2f6d8a1c07e95",
      .bannerBottomId = "b0a9c3e7f51d24",
  };
  return ids;
}

void RegisterAdIds() { AdSettings::Current() = AdIds(); }

}  // namespace content
