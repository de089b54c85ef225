/*
 * Checks that a reward flight credits its whole amount once, whichever way it ends. Each test
 * starts a flight with AddReward and steps time, then compares the saved counters before and after
 * the expected moment. The endings covered are a normal landing, a scene load, destroyed icons and
 * icons that cannot be made. The counter `shown` records how often ShowReward was triggered.
 */
#include "engine/core/Log.h"
#include "tests/game/gameplay/RewardFixture.h"

namespace {
struct ShowRewardCounter {
  int n = 0;
  void On() { ++n; }
};
}  // namespace

class RewardFlyerTest : public RewardTest {
 public:
  void SetUp() override {
    RewardTest::SetUp();
    EventCenter::Instance()->AddEventListener(AllEventName::ShowReward, EventHandler::Of<&ShowRewardCounter::On>(&shown));
    parent = eng::GameObject::Create("sign-in day");
    parent->transform().SetPosition({270, 400, 0});
  }
  ShowRewardCounter shown;
  eng::GameObject* parent = nullptr;
};

TEST_F(RewardFlyerTest, ACreditComesOnceWhenTheLastIconLandsNeverBefore) {
  struct Case {
    RewardType type;
    int icons, amount;
    float time;
    int money, tools, olls, sounds;
  };
  const Case cases[] = {
      {RewardType::COIN, 10, 200, 0.5f, 200, 0, 0, 1},
      {RewardType::TOOL, 2, 5, 0.7f, 0, 5, 0, 0},
      {RewardType::OLL, 20, 1000, 1.0f, 0, 0, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    eng::Prefs::DeleteAll();
    shown.n = 0;
    coinSounds = 0;
    // The amount does not depend on the icon count: 2 tool icons carry 5 tools. Ten coin icons
    // still make one sound copy.
    RewardFlyer::Instance()->AddReward(c.icons, c.amount, c.time, c.type, parent, coinTarget);
    Seconds(c.time - 0.04f);
    EXPECT_EQ(prefs.Money() + prefs.Tool() + prefs.OllDrum(), 0);
    EXPECT_EQ(shown.n, 0);
    // Allows 0.01 s per icon plus 0.1 s of slack. For 10 icons and 0.5 s, the checks fall at 0.46
    // s and 0.70 s.
    Seconds(0.04f + 0.01f * float(c.icons) + 0.1f);
    EXPECT_EQ(prefs.Money(), c.money);
    EXPECT_EQ(prefs.Tool(), c.tools);
    EXPECT_EQ(prefs.OllDrum(), c.olls);
    EXPECT_EQ(coinSounds, c.sounds);
    EXPECT_EQ(shown.n, 1);
    Seconds(1.0f);
    EXPECT_EQ(prefs.Money(), c.money);
    EXPECT_EQ(shown.n, 1);
    // The icons stay under their parent, deactivated.
    int active = 0;
    for (auto* ch : parent->transform().children()) active += ch->gameObject()->activeSelf();
    EXPECT_EQ(active, 0);
  }
}

TEST_F(RewardFlyerTest, AFlightCutShortByASceneLoadCreditsAtOnceAndOnlyOnce) {
  RewardFlyer::Instance()->AddReward(10, 200, 0.5f, RewardType::COIN, parent, coinTarget);
  Seconds(0.2f);
  ASSERT_EQ(prefs.Money(), 0);
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Empty"));
  // No frame runs after the load, so the credit must happen within the load itself.
  EXPECT_EQ(prefs.Money(), 200);
  Seconds(1.0f);
  EXPECT_EQ(prefs.Money(), 200);
}

TEST_F(RewardFlyerTest, AFlightWhoseIconsAreDestroyedOrCannotBeMadeStillCredits) {
  RewardFlyer::Instance()->AddReward(5, 50, 0.5f, RewardType::TOOL, parent, coinTarget);
  Seconds(0.2f);
  eng::Destroy(parent);  // the screen went, the scene did not
  // That is 0.3 s in all, short of the 0.5 s flight, so the credit cannot come from a landing.
  Seconds(0.1f);
  EXPECT_EQ(prefs.Tool(), 50);
  EXPECT_EQ(shown.n, 1);

  eng::Resources::ClearAll();  // no icon templates at all
  auto* other = eng::GameObject::Create("other");
  RewardFlyer::Instance()->AddReward(3, 7, 0.5f, RewardType::OLL, other, coinTarget);
  Seconds(0.2f);
  EXPECT_EQ(prefs.OllDrum(), 7);
  Seconds(1.0f);
  EXPECT_EQ(prefs.OllDrum(), 7);
}
