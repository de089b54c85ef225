#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/progression/StartEndlessModel.h"
#include "tests/game/core/GameFixture.h"
#include "tests/support/AllocationCounter.h"

using namespace std::chrono;
using Clock = StartEndlessModel::Clock;

namespace {
class StartEndlessModelTest : public GameTest {
 public:
  void SetUp() override {
    GameTest::SetUp();
    StartEndlessModel::SetNow([this] { return now; });
  }
  void TearDown() override {
    StartEndlessModel::SetNow({});
    GameTest::TearDown();
  }
  // The start menu's endless button with its label; the menu shows it when the object is activated.
  StartEndlessModel* Menu() {
    menu = eng::GameObject::Create("EndlessButton");
    menu->SetActive(false);
    auto* m = menu->AddComponent<StartEndlessModel>();
    button = menu->AddComponent<eng::Button>();
    label = eng::GameObject::Create("Text", &menu->transform())->AddComponent<eng::Text>();
    m->m_EndlessButton = button;
    m->m_text = label;
    menu->SetActive(true);
    return m;
  }
  void Revisit() {
    menu->SetActive(false);
    menu->SetActive(true);
  }
  std::string Stored() { return eng::Prefs::GetString("LastSignTIme", "<absent>"); }

  // A moment with a part of a second, as a real clock gives.
  Clock::time_point now = Clock::time_point(seconds(1'798'106'400)) + milliseconds(300);
  eng::GameObject* menu = nullptr;
  eng::Button* button = nullptr;
  eng::Text* label = nullptr;
};
}  // namespace

TEST_F(StartEndlessModelTest, LockedForADayFromFirstSightThenOpenForGood) {
  const Clock::time_point firstSight = now;
  StartEndlessModel* m = Menu();
  EXPECT_EQ(Stored(), StartEndlessModel::FormatTime(firstSight));
  EXPECT_FALSE(button->interactable());
  Frames(1);
  EXPECT_EQ(label->text(), "Rank Battle\n23:59:59");

  now += hours(5) + minutes(30);
  Frames(1);
  EXPECT_EQ(label->text(), "Rank Battle\n18:29:59");

  Revisit();  // the start time is kept, not taken again
  EXPECT_EQ(Stored(), StartEndlessModel::FormatTime(firstSight));
  EXPECT_FALSE(button->interactable());

  now = firstSight - hours(3);  // the clock moved back: more than a day left, only its h:m:s shown
  Frames(1);
  EXPECT_EQ(label->text(), "Rank Battle\n02:59:59");
  EXPECT_FALSE(button->interactable());

  now = firstSight + hours(23) + minutes(59) + seconds(59);
  Frames(1);
  EXPECT_EQ(label->text(), "Rank Battle\n00:00:00");
  EXPECT_FALSE(button->interactable()) << "a fraction of a second is still left";

  now = firstSight + days(1);  // the clock moved forward by a day: the next frame opens it
  Frames(1);
  EXPECT_TRUE(button->interactable());
  EXPECT_EQ(label->text(), "EndlessModel");
  EXPECT_EQ(Stored(), "Comp");
  EXPECT_FALSE(m->isShowTIme);

  now = firstSight;  // and nothing closes it again
  Revisit();
  Frames(2);
  EXPECT_TRUE(button->interactable());
  EXPECT_EQ(label->text(), "Rank Battle");
  EXPECT_EQ(Stored(), "Comp");
}

TEST_F(StartEndlessModelTest, AStoredTimeThatDoesNotParseRestartsTheLockAndNeverLocksForGood) {
  const char* cases[] = {
      "garbage",
      "12/24/2026 10:00:00 AM",     // another program's local form
      "2026-02-30T10:00:00+00:00",  // no such day
      "2026-12-24T24:00:00+00:00",
      "2026-12-24T10:00:00+00:00 ",
      "2026-12-24 10:00:00",
      "0001-01-01T00:00:00+00:00",  // a date the clock cannot hold
      "9999-12-31T23:59:59-14:00",
  };
  for (const char* bad : cases) {
    SCOPED_TRACE(bad);
    eng::Prefs::SetString("LastSignTIme", bad);
    eng::LogCapture log;
    Menu();
    EXPECT_TRUE(log.Contains("not a date and time"));
    EXPECT_EQ(Stored(), StartEndlessModel::FormatTime(now)) << "treated as absent: the lock starts now";
    Frames(1);
    EXPECT_EQ(label->text(), "Rank Battle\n23:59:59");
    now += days(1);
    Frames(1);
    EXPECT_TRUE(button->interactable());
    EXPECT_EQ(Stored(), "Comp");
    eng::Destroy(menu);
    Frames(1);
  }
}

TEST_F(StartEndlessModelTest, TheRunningCountdownAllocatesNothing) {
  Menu();
  Frames(2);
  const long before = g_allocations.load();
  for (int i = 0; i < 120; ++i) {
    now += milliseconds(500);  // a new label every other frame
    Frames(1);
  }
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_EQ(label->text(), "Rank Battle\n23:58:59");
}

TEST(StartEndlessModelTime, TheStoredFormRoundTripsToTheSecondAcrossZoneChanges) {
  // A zone with daylight saving (no zone files needed), then a fixed one; restored afterwards.
  const char* before = std::getenv("TZ");
  const std::string saved = before ? before : "";
  for (const char* zone : {"EST5EDT,M3.2.0,M11.1.0", "UTC0", "IST-5:30"}) {
    SCOPED_TRACE(zone);
    setenv("TZ", zone, 1);
    tzset();
    // Around the autumn change (an hour that happens twice) and the spring one, and an ordinary moment.
    for (long long t : {1'793'512'200LL, 1'793'515'800LL, 1'793'519'400LL, 1'772'953'200LL, 1'798'106'400LL}) {
      const Clock::time_point moment = Clock::time_point(seconds(t)) + milliseconds(999);
      const std::string text = StartEndlessModel::FormatTime(moment);
      ASSERT_EQ(text.size(), 25u) << text;
      const auto back = StartEndlessModel::ParseTime(text);
      ASSERT_TRUE(back) << text;
      EXPECT_EQ(*back, Clock::time_point(seconds(t))) << text;
    }
  }
  if (before) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}
