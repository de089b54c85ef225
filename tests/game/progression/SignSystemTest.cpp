// The daily sign-in panel through a cycle of claims, on a clock the test moves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "game/core/AllEventName.h"
#include "game/core/PlayerPrefsController.h"
#include "game/core/TemplatePath.h"
#include "game/gameplay/RewardFlight.h"
#include "game/gameplay/RewardFlyer.h"
#include "game/progression/SignSystem.h"
#include "game/progression/StartEndlessModel.h"
#include "game/services/AdSettings.h"
#include "game/services/InitializeAds.h"
#include "sdk/FakeAds.h"
#include "sdk/FakeAttribution.h"
#include "sdk/FakeHaptics.h"
#include "sdk/Haptics.h"
#include "sdk/RewardedVideoAdListener.h"
#include "tests/game/core/GameFixture.h"

using namespace std::chrono;
using Clock = SignSystem::Clock;

namespace {

// 2026-12-24 10:13:29 UTC.
constexpr long long kMorning = 1'798'107'209;

class SignSystemTest : public GameTest {
 public:
  void SetUp() override {
    GameTest::SetUp();
    const char* tz = std::getenv("TZ");
    savedTz = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "UTC0", 1);
    tzset();
    eng::TweenManager::Install();
    eng::TweenManager::KillAll();
    SignSystem::SetNow([this] { return now; });
    InitializeAds::ResetForTests();
    sdk::AdMediation::SetBackend(&ads);
    sdk::Attribution::SetBackend(&events);
    sdk::Haptics::SetBackend(&haptics);
    sdk::Haptics::SetEnabled(true);
    AdSettings::Current() = AdSettings{"a00000000000001", "key", "i0000000000001", "v0000000000001",
                                       "t0000000000001", "b0000000000001"};
    for (std::string_view path : {TemplatePath::CoinPath, TemplatePath::ToolPath, TemplatePath::OllPath,
                                   std::string_view("Music/CoinAudio")}) {
      const std::string name(path);
      eng::Resources::RegisterTemplate(name, [name] { return eng::GameObject::Create(name + " copy"); });
    }
    RewardFlyer::Instance()->InitializeRewardSystem();
    eng::GameObject::Create("InitializeAds")->AddComponent<InitializeAds>();
    BuildPanel();
    EventCenter::Instance()->AddEventListener(AllEventName::GetAchievement,
                                              EventHandler::Function(this, [](void* self) {
                                                ++static_cast<SignSystemTest*>(self)->achievements;
                                              }));
  }
  void TearDown() override {
    eng::TweenManager::KillAll();
    GameTest::TearDown();
    SignSystem::SetNow({});
    sdk::AdMediation::SetBackend(nullptr);
    sdk::Attribution::SetBackend(nullptr);
    sdk::Haptics::SetBackend(nullptr);
    InitializeAds::ResetForTests();
    if (savedTz) setenv("TZ", savedTz->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

  void BuildPanel() {
    panel = eng::GameObject::Create("SignInPanel");
    panel->SetActive(false);
    sign = panel->AddComponent<SignSystem>();
    auto child = [this](const char* name) { return eng::GameObject::Create(name, &panel->transform()); };
    sign->receiveButton = claim = child("Claim")->AddComponent<eng::Button>();
    sign->receiveText = claimText = child("ClaimText")->AddComponent<eng::Text>();
    sign->receiveTextView = "CLAIM";
    sign->receiveDoubleButton = twice = child("Double")->AddComponent<eng::Button>();
    sign->receiveDoubleText = twiceText = child("DoubleText")->AddComponent<eng::Text>();
    sign->receiveDoubleTextView = "CLAIM x2";
    sign->_coinTarget = child("Coins");
    sign->_toolTarget = child("Tools");
    sign->_ollTarget = child("Oils");
    sign->_rewardTarget = child("Fly");
    for (int i = 0; i < 7; ++i) {
      eng::GameObject* m = child("Mark");
      m->SetActive(false);
      marks.push_back(m);
      sign->RewardedImg.push_back(m);
    }
    claim->onClick.AddListener([this] { sign->OnSignClick(1); });
    twice->onClick.AddListener([this] { sign->OnSignClick(2); });
  }
  void Open() { panel->SetActive(true); }
  void Reopen() {
    panel->SetActive(false);
    panel->SetActive(true);
  }
  int MarksShown() const {
    int n = 0;
    for (eng::GameObject* m : marks) n += m->activeSelf() ? 1 : 0;
    return n;
  }
  // The flight the last claim started (its icons, amount and flight time), and then its landing.
  // (Without a flight template each flight is an object of its own, gone once it has landed.)
  RewardFlight* LastFlight() {
    eng::GameObject* go = eng::GameObject::Find("RewardFlight");
    return go ? go->GetComponent<RewardFlight>() : nullptr;
  }
  void Land() { Seconds(2.5f); }
  void Day(int d) { now = Clock::time_point(seconds(kMorning)) + days(d); }
  int Money() { return PlayerPrefsController::Instance()->Money(); }

  Clock::time_point now = Clock::time_point(seconds(kMorning)) + milliseconds(400);
  std::optional<std::string> savedTz;
  sdk::FakeAds ads;
  sdk::FakeAttribution events;
  sdk::FakeHaptics haptics;
  eng::GameObject* panel = nullptr;
  SignSystem* sign = nullptr;
  eng::Button *claim = nullptr, *twice = nullptr;
  eng::Text *claimText = nullptr, *twiceText = nullptr;
  std::vector<eng::GameObject*> marks;
  int achievements = 0;
};

TEST_F(SignSystemTest, FirstClaimCountsDownToMidnightAndTheSameDayStaysClaimed) {
  Open();
  EXPECT_TRUE(claim->interactable());
  EXPECT_TRUE(twice->interactable());
  EXPECT_EQ(claimText->text(), "CLAIM");
  EXPECT_EQ(twiceText->text(), "CLAIM x2");
  EXPECT_EQ(MarksShown(), 0);

  claim->Click();
  RewardFlight* f = LastFlight();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->iconCount, 2);
  EXPECT_EQ(f->addCount, 20);
  EXPECT_FLOAT_EQ(f->intervalTime, 1.0f);
  EXPECT_EQ(f->type, RewardType::COIN);
  EXPECT_EQ(eng::Prefs::GetInt("SignNumber", -1), 1);
  EXPECT_EQ(eng::Prefs::GetString("LastReceiveTime", ""), "2026-12-24T10:13:29+00:00");
  EXPECT_TRUE(marks[0]->activeSelf());
  EXPECT_EQ(MarksShown(), 1);
  EXPECT_FALSE(claim->interactable());
  EXPECT_FALSE(twice->interactable());
  ASSERT_EQ(haptics.calls.size(), 1u);
  EXPECT_EQ(haptics.calls[0].timings, std::vector<int64_t>{20});
  EXPECT_EQ(haptics.calls[0].amplitudes, std::vector<int>{10});
  claim->Click();  // nothing more today
  Land();
  EXPECT_EQ(Money(), 20);
  EXPECT_EQ(eng::Prefs::GetInt("SignNumber", -1), 1);

  Frames(1);
  EXPECT_EQ(claimText->text(), "13:46:30");

  now += hours(13);  // later the same day
  Reopen();
  EXPECT_FALSE(claim->interactable());
  EXPECT_FALSE(twice->interactable());
  Frames(1);
  EXPECT_EQ(claimText->text(), "00:46:30");

  // Left open past midnight: the countdown turns negative and the buttons stay off until a reopen.
  now = Clock::time_point(seconds(kMorning)) + hours(13) + minutes(47) + seconds(36);
  Frames(1);
  EXPECT_EQ(claimText->text(), "00:-01:-05");
  EXPECT_FALSE(claim->interactable());
  Reopen();
  EXPECT_TRUE(claim->interactable());
  EXPECT_EQ(claimText->text(), "CLAIM");
}

TEST_F(SignSystemTest, MissedDaysDelayTheCycleAndTheSeventhClaimStartsAnother) {
  struct Step {
    int day;  // calendar day of the claim
    RewardType type;
    int icons, amount;  // 0 icons: the achievement day
  };
  const Step steps[] = {{0, RewardType::COIN, 2, 20},  {1, RewardType::COIN, 3, 200}, {4, RewardType::TOOL, 5, 5},
                        {5, RewardType::COIN, 5, 300}, {9, RewardType::OLL, 5, 5},    {10, RewardType::COIN, 5, 500},
                        {11, RewardType::COIN, 0, 0},  {12, RewardType::COIN, 2, 20}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE("claim " + std::to_string(i + 1));
    Day(s.day);
    Reopen();
    ASSERT_TRUE(claim->interactable());
    EXPECT_EQ(MarksShown(), i == 7 ? 0 : int(i)) << "after the seventh claim the marks are cleared";
    const int money = Money(), tools = PlayerPrefsController::Instance()->Tool(),
              oils = PlayerPrefsController::Instance()->OllDrum();
    claim->Click();
    Land();
    if (s.icons == 0) {
      EXPECT_EQ(achievements, 1);
      EXPECT_EQ(PlayerPrefsController::Instance()->Achievement(), 1);
      EXPECT_EQ(Money(), money);
      EXPECT_EQ(MarksShown(), 7);
      continue;
    }
    EXPECT_EQ(Money() - money, s.type == RewardType::COIN ? s.amount : 0);
    EXPECT_EQ(PlayerPrefsController::Instance()->Tool() - tools, s.type == RewardType::TOOL ? s.amount : 0);
    EXPECT_EQ(PlayerPrefsController::Instance()->OllDrum() - oils, s.type == RewardType::OLL ? s.amount : 0);
  }
  EXPECT_EQ(eng::Prefs::GetInt("SignNumber", -1), 1);
  EXPECT_EQ(achievements, 1);
}

TEST_F(SignSystemTest, TheDoubleClaimIsRecordedOnceWhenTheVideoPays) {
  eng::Prefs::SetInt("SignNumber", 3);
  eng::Prefs::SetString("LastReceiveTime", StartEndlessModel::FormatTime(now - days(2)));
  Open();
  twice->Click();  // no video ready: nothing happens
  EXPECT_TRUE(claim->interactable());
  EXPECT_EQ(eng::Prefs::GetInt("SignNumber", -1), 3);

  ads.ready["v0000000000001"] = true;
  ads.calls.clear();
  twice->Click();
  EXPECT_EQ(ads.calls, std::vector<std::string>{"ShowRewardedVideo v0000000000001"});
  EXPECT_EQ(eng::Prefs::GetInt("SignNumber", -1), 3) << "nothing is recorded before the reward";
  ads.videoListener->onReward("v0000000000001", {});
  ads.videoListener->onReward("v0000000000001", {});
  RewardFlight* f = LastFlight();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->iconCount, 10);
  EXPECT_EQ(f->addCount, 600);
  Land();
  EXPECT_EQ(Money(), 600);
  EXPECT_EQ(eng::Prefs::GetInt("SignNumber", -1), 4);
  EXPECT_EQ(MarksShown(), 4);
  EXPECT_FALSE(twice->interactable());
}

TEST_F(SignSystemTest, StoredValuesOutOfShapeAndAClockSetBack) {
  struct Case {
    const char* name;
    int signNumber;    // -100: absent
    std::string last;  // empty: absent
    bool claimable;
    int marks;       // marks shown on opening
    int afterClaim;  // SignNumber stored after a claim (when claimable)
    const char* warning;
  };
  const std::string yesterday = StartEndlessModel::FormatTime(now - days(1));
  const Case cases[] = {
      {"a claim stored tomorrow (clock set back)", 2, StartEndlessModel::FormatTime(now + days(1)), false, 2, 0, ""},
      {"a claim stored later today", 2, StartEndlessModel::FormatTime(now + hours(2)), false, 2, 0, ""},
      {"a time that does not parse", 2, "12/24/2026 10:13:29 AM", true, 2, 3, "not a date and time; a claim is possible"},
      {"a year beyond the clock", 2, "9999-12-31T23:59:59+00:00", true, 2, 3, "not a date and time"},
      {"a count above the cycle, due", 12, yesterday, true, 0, 1, "outside 0..7; taken as 7"},
      {"a count above the cycle, claimed today", 40, StartEndlessModel::FormatTime(now), false, 7, 0, "taken as 7"},
      {"a negative count", -3, yesterday, true, 0, 1, "outside 0..7; taken as 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Prefs::DeleteAll();
    if (c.signNumber != -100) eng::Prefs::SetInt("SignNumber", c.signNumber);
    if (!c.last.empty()) eng::Prefs::SetString("LastReceiveTime", c.last);
    eng::LogCapture log;
    panel->SetActive(false);
    Open();
    EXPECT_EQ(claim->interactable(), c.claimable);
    EXPECT_EQ(MarksShown(), c.marks);
    if (*c.warning) {
      EXPECT_TRUE(log.Contains(c.warning));
    }
    Frames(1);  // a countdown of a claim stored ahead shows its h:m:s only
    if (!c.claimable) {
      EXPECT_NE(claimText->text(), "CLAIM");
      continue;
    }
    claim->Click();
    EXPECT_EQ(eng::Prefs::GetInt("SignNumber", -1), c.afterClaim);
    EXPECT_EQ(MarksShown(), c.afterClaim > c.marks ? c.afterClaim : c.marks);
    Land();
  }
}

}  // namespace
