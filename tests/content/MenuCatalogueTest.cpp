// The start menu's part of the catalogue: the data file as shipped, and malformed entries.
#include <gtest/gtest.h>

#include "content/CatalogueText.h"
#include "content/MenuCatalogue.h"
#include "engine/core/Log.h"

using content::MenuCatalogue;

namespace {
// Compares the reward and both of its grants. Times are compared exactly, so a number in the file
// must convert to the very value built in.
bool SameDay(const SignSystem::Day& a, const SignSystem::Day& b) {
  auto same = [](const SignSystem::Grant& x, const SignSystem::Grant& y) {
    return x.icons == y.icons && x.amount == y.amount && x.time == y.time;
  };
  return a.achievement == b.achievement && a.type == b.type && same(a.single, b.single) && same(a.twice, b.twice);
}
}  // namespace

TEST(MenuCatalogue, TheShippedFileReadsCleanlyAndMatchesTheBuiltInValues) {
  eng::LogCapture log;
  const MenuCatalogue c = MenuCatalogue::Parse(content::CatalogueText());
  // A rejected entry keeps its built-in value, so the comparisons below would pass for it too;
  // only the silent log shows that the file itself was read.
  EXPECT_FALSE(log.Contains("catalogue"));
  const MenuCatalogue b = MenuCatalogue::BuiltIn();
  for (size_t i = 0; i < b.maps.size(); ++i) {
    EXPECT_EQ(c.maps[i].name, b.maps[i].name);
    EXPECT_EQ(c.maps[i].coins, b.maps[i].coins);
    EXPECT_EQ(c.maps[i].stars, b.maps[i].stars);
  }
  for (size_t i = 0; i < b.signIn.size(); ++i) EXPECT_TRUE(SameDay(c.signIn[i], b.signIn[i])) << "day " << i + 1;
  // A negative price is refused, as the -1 case below shows, so a sum of 0 means that each of the
  // four is 0.
  EXPECT_EQ(c.maps[0].coins + c.maps[0].stars + c.maps[0].tools + c.maps[0].oilDrums, 0) << "the first map is free";
}

// Each text holds one fault. The test looks for its log fragment, then checks that the entries the
// faults aim at still equal the built-in ones.
TEST(MenuCatalogue, AMalformedEntryIsLoggedAndKeepsItsBuiltInValue) {
  struct Case {
    const char* text;
    const char* logged;
  };
  // The faults go from the whole file through a section and an entry to a single field. A
  // negative, fractional or absent price gives the same message, and a flight of 0 or 300 icons
  // spoils the whole sign-in day.
  const Case cases[] = {
      {"not json", "catalogue is not JSON"},
      {"[1, 2]", "not one JSON object"},
      {R"({"maps": {"name": "Western"}})", "\"maps\" is not a list"},
      {R"({"maps": [{"stars": 1}]})", "maps entry 0 has no name"},
      {R"({"maps": [{"name": "Atlantis", "stars": 1, "oilDrums": 1, "tools": 1, "coins": 1}]})", "names \"Atlantis\", not a theme map"},
      {R"({"maps": [{"name": "Western", "stars": -1, "oilDrums": 1, "tools": 1, "coins": 1}]})", "map \"Western\" needs whole"},
      {R"({"maps": [{"name": "Western", "stars": 1.5, "oilDrums": 1, "tools": 1, "coins": 1}]})", "map \"Western\" needs whole"},
      {R"({"maps": [{"name": "Western", "stars": 1, "oilDrums": 1, "tools": 1}]})", "map \"Western\" needs whole"},
      {R"({"signIn": [{"day": 8, "reward": "coins"}]})", "signIn entry 0 has no \"day\" from 1 to 7"},
      {R"({"signIn": [{"day": 2, "reward": "gems"}]})", "signIn day 2 rewards \"gems\""},
      {R"({"signIn": [{"day": 2, "reward": "coins", "single": {"icons": 3, "amount": 200, "flight": 0}, "double": {"icons": 5, "amount": 400, "flight": 0.7}}]})",
       "signIn day 2 needs \"single\" and \"double\""},
      {R"({"signIn": [{"day": 2, "reward": "coins", "single": {"icons": 300, "amount": 200, "flight": 0.7}, "double": {"icons": 5, "amount": 400, "flight": 0.7}}]})",
       "signIn day 2 needs"},
  };
  const MenuCatalogue b = MenuCatalogue::BuiltIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh capture for each case, so that a line logged by an earlier one cannot satisfy the
    // check.
    eng::LogCapture log;
    const MenuCatalogue m = MenuCatalogue::Parse(c.text);
    EXPECT_TRUE(log.Contains(c.logged));
    // Western is the map at index 2, and day 2 is at index 1 because days count from 1.
    EXPECT_EQ(m.maps[2].stars, b.maps[2].stars);
    EXPECT_EQ(m.maps[2].coins, b.maps[2].coins);
    EXPECT_TRUE(SameDay(m.signIn[1], b.signIn[1]));
  }

  // A good entry beside a bad one is taken.
  eng::LogCapture log;
  const MenuCatalogue m = MenuCatalogue::Parse(
      R"({"maps": [{"name": "Western", "stars": 1, "oilDrums": 2, "tools": 3, "coins": 4}, {"name": 7}],
          "signIn": [{"day": 7, "reward": "oilDrums", "single": {"icons": 1, "amount": 9, "flight": 0.5},
                      "double": {"icons": 2, "amount": 18, "flight": 0.5}}]})");
  // Entries are numbered from 0, so this is the one whose name is the number 7; its failure leaves
  // Western before it untouched.
  EXPECT_TRUE(log.Contains("maps entry 1 has no name"));
  EXPECT_EQ(m.maps[2].coins, 4);
  EXPECT_EQ(m.maps[2].tools, 3);
  // Day 7 is at index 6. Its reward "oilDrums" is read as type OLL with achievement off, and the
  // JSON's "double" grant arrives in twice.
  EXPECT_FALSE(m.signIn[6].achievement);
  EXPECT_EQ(m.signIn[6].type, RewardType::OLL);
  EXPECT_EQ(m.signIn[6].twice.amount, 18);
}
