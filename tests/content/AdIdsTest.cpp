/*
 * Checks the form and uniqueness of the ad ids, and that RegisterAdIds makes them the current
 * AdSettings.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "content/AdIds.h"

TEST(AdIds, EveryIdHasTheNetworksFormAndNoTwoPlacementsShareOne) {
  const AdSettings& ids = content::AdIds();
  const std::regex form("[a-z][0-9a-f]{13}");
  std::set<std::string> seen;
  for (const std::string* id : {&ids.appId, &ids.interstitialId, &ids.videoId, &ids.bannerTopId, &ids.bannerBottomId}) {
    SCOPED_TRACE(*id);
    EXPECT_TRUE(std::regex_match(*id, form));
    // insert reports false for an id already in the set, so a repeat fails here.
    EXPECT_TRUE(seen.insert(*id).second);
  }
  EXPECT_FALSE(ids.appKey.empty());

  content::RegisterAdIds();
  EXPECT_EQ(AdSettings::Current().videoId, ids.videoId);
}
