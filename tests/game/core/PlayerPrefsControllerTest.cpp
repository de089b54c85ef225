/*
 * Checks the typed front for the saved game: ten integers and six strings, each read from and
 * written straight to the preference store under its own key. Two tables pair every key with its
 * getter and setter, so the same checks run over all of them. The rest covers the ownership lists,
 * which are plain strings that grow by appending and are searched by substring. The controller is
 * shared between tests, but the fixture empties the store first.
 */
#include <functional>

#include "game/core/PlayerPrefsController.h"
#include "tests/game/core/GameFixture.h"

using eng::Prefs;

class PlayerPrefsTest : public GameTest {
 public:
  PlayerPrefsController& p = *PlayerPrefsController::Instance();
};

namespace {
struct IntProp {
  const char* key;
  // Filled from member function pointers, so the controller is passed as the first argument.
  std::function<int(PlayerPrefsController&)> get;
  std::function<void(PlayerPrefsController&, int)> set;
};
struct StringProp {
  const char* key;
  // What the getter returns while the key is absent.
  const char* def;
  std::function<std::string(PlayerPrefsController&)> get;
  std::function<void(PlayerPrefsController&, std::string_view)> set;
};
using P = PlayerPrefsController;
const std::vector<IntProp> kInts = {
    {"Money", &P::Money, &P::SetMoney},           {"Tool", &P::Tool, &P::SetTool},
    {"OllDrum", &P::OllDrum, &P::SetOllDrum},     {"HaveStar", &P::HaveStar, &P::SetHaveStar},
    {"Best", &P::Best, &P::SetBest},              {"WinCount", &P::WinCount, &P::SetWinCount},
    {"Achievement", &P::Achievement, &P::SetAchievement}, {"Help", &P::Help, &P::SetHelp},
    {"HelpImage", &P::HelpImage, &P::SetHelpImage}, {"PlayMovie", &P::PlayMovie, &P::SetPlayMovie},
};
const std::vector<StringProp> kStrings = {
    {"CurrentModelPath", "Player/P_0", &P::CurrentModelPath, &P::SetCurrentModelPath},
    {"BuyedModel", "Player/P_0", &P::BuyedModel, &P::SetBuyedModel},
    {"CurrentDance", "Swing", &P::CurrentDance, &P::SetCurrentDance},
    {"BuyedDance", "Swing", &P::BuyedDance, &P::SetBuyedDance},
    {"AllHaveScene", "Sci-Fi City", &P::AllHaveScene, &P::SetAllHaveScene},
    {"CurrentScene", "Sci-Fi City", &P::CurrentScene, &P::SetCurrentScene},
};
}  // namespace

TEST_F(PlayerPrefsTest, AnEmptyStoreReadsEveryDefaultAndReadingCreatesNoKey) {
  for (auto& c : kInts) EXPECT_EQ(c.get(p), 0) << c.key;
  for (auto& c : kStrings) EXPECT_EQ(c.get(p), c.def) << c.key;
  EXPECT_TRUE(p.HasBuyedModel("Player/P_0"));
  EXPECT_TRUE(p.HasBuyedDance("Swing"));
  EXPECT_TRUE(p.HasScene("Sci-Fi City"));
  // Runs after all the reads, so it fails if any getter or membership test stored its default.
  EXPECT_TRUE(Prefs::Entries().empty());
}

TEST_F(PlayerPrefsTest, EachPropertyWritesThroughUnderItsOwnKey) {
  // Each integer gets a different value, 101 to 110, so a setter and getter wired to different
  // properties cannot agree by chance.
  int v = 100;
  for (auto& c : kInts) {
    SCOPED_TRACE(c.key);
    c.set(p, ++v);
    // Reads the store directly; the fallback of -1 is never written, so a missing key shows up.
    EXPECT_EQ(Prefs::GetInt(c.key, -1), v);
    EXPECT_EQ(c.get(p), v);
  }
  for (auto& c : kStrings) {
    SCOPED_TRACE(c.key);
    const std::string value = std::string("v-") + c.key;
    c.set(p, value);
    EXPECT_EQ(Prefs::GetString(c.key, ""), value);
    EXPECT_EQ(c.get(p), value);
  }
  // 10 + 6 = 16 entries. Two properties sharing a key would pass the checks in the loops but make
  // this count smaller.
  EXPECT_EQ(Prefs::Entries().size(), kInts.size() + kStrings.size());  // no key shared, none extra
  // No caching: a change made behind its back is seen at once.
  Prefs::SetInt("Money", 5);
  EXPECT_EQ(p.Money(), 5);
}

TEST_F(PlayerPrefsTest, ListsAppendWithoutSeparatorKeepingTheDefaultAtTheHead) {
  p.AddScene("Western");
  // The key was absent before, so the first append must write the default as well, or the starting
  // scene would be lost.
  EXPECT_EQ(Prefs::GetString("AllHaveScene", ""), "Sci-Fi CityWestern");
  p.AddScene("Pirate Island");
  EXPECT_EQ(p.AllHaveScene(), "Sci-Fi CityWesternPirate Island");
  EXPECT_TRUE(p.HasScene("Western"));
  EXPECT_TRUE(p.HasScene("Sci-Fi City"));
  EXPECT_FALSE(p.HasScene("WinterFall Town"));
}

// With no separator in the lists, "Player/P_1" is found inside "Player/P_12". A new identifier
// that is part of another one therefore counts as owned along with it.
TEST_F(PlayerPrefsTest, MembershipIsACaseSensitiveSubstringTest) {
  struct Case {
    const char* list;
    const char* id;
    bool owned;
  };
  const Case cases[] = {
      {"SwingHipHopSwingFast", "HipHop", true},
      {"SwingFast", "Swing", true},    // the shorter name counts as owned through the longer one
      {"Player/P_0Player/P_12", "Player/P_1", true},
      {"Swing", "swing", false},       // case-sensitive
      {"Swing", "", false},            // an empty identifier is never owned
      {"", "Swing", false},
  };
  // The empty identifier needs its own rule, as a plain substring search finds it in any string.
  for (const Case& c : cases) EXPECT_EQ(PlayerPrefsController::ListContains(c.list, c.id), c.owned) << c.list << " / " << c.id;
}
