/*
 * Drives the game's hints: popup messages raised by events or free text, a help picture, a tool
 * hint, a new-map hint, an achievement badge and a two-picture toggle. The tests build small
 * object trees by hand, raise events or call button handlers directly, then step game time with
 * Seconds and Frames and read the active flags. Where enabling triggers the behaviour, the object
 * stays inactive until its fields are filled. The preferences singleton holds the state that
 * decides whether the help picture, the new-map hint and the badge show.
 */
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/AllEventName.h"
#include "game/core/PlayerPrefsController.h"
#include "game/gameplay/ContinueGame.h"
#include "game/gameplay/RewardFlyer.h"
#include "game/ui/ShowAchievement.h"
#include "game/ui/ShowNewMapTips.h"
#include "game/ui/ShowTips.h"
#include "game/ui/TipOllToolUse.h"
#include "game/ui/Tips.h"
#include "game/ui/ToggleManage.h"
#include "tests/game/core/GameFixture.h"

using eng::GameObject;

namespace {
GameObject* Hidden(const char* name, GameObject* parent = nullptr) {
  auto* go = GameObject::Create(name, parent ? &parent->transform() : nullptr);
  go->SetActive(false);
  return go;
}
}  // namespace

class TipsTest : public GameTest {
 public:
  // A popup layer with its four messages and free-text label, all hidden.
  Tips* MakeTips(const char* name = "tips") {
    // The layer stays inactive until all five fields are set, because enabling it is what
    // subscribes it to the events and to the free text.
    auto* layer = Hidden(name);
    auto* t = layer->AddComponent<Tips>();
    t->ComingSoon = Hidden("coming soon", layer);
    t->NotEnoughMoney = Hidden("not enough money", layer);
    t->Achievement = Hidden("achievement", layer);
    t->NotHave = Hidden("not have", layer);
    t->NoramlTIps = Hidden("free text", layer)->AddComponent<eng::Text>();
    layer->SetActive(true);
    return t;
  }
  static bool Shown(const eng::Handle<GameObject>& h) { return h->activeSelf(); }
  void Raise(std::string_view e) { EventCenter::Instance()->TriggerEvent(e); }
  PlayerPrefsController& prefs = *PlayerPrefsController::Instance();
};

TEST_F(TipsTest, EachEventShowsItsMessageForOneSecond) {
  Tips* t = MakeTips();
  // Each row pairs an event with a pointer to the member it must show, so t->*message picks the
  // right handle. One Tips serves all rows, so its timer has to work again after closing a
  // message.
  const std::pair<std::string_view, eng::Handle<GameObject> Tips::*> cases[] = {
      {AllEventName::ComingSoon, &Tips::ComingSoon},
      {AllEventName::NotEnoughMoney, &Tips::NotEnoughMoney},
      {AllEventName::NotHave, &Tips::NotHave},
      {AllEventName::GetAchievement, &Tips::Achievement},
  };
  for (auto [event, message] : cases) {
    SCOPED_TRACE(event);
    Raise(event);
    EXPECT_TRUE(Shown(t->*message));
    // 0.9 s is still inside the second and 0.9 + 0.2 = 1.1 s is past it; the 0.1 s margins keep
    // the checks off the exact boundary.
    Seconds(0.9f);
    EXPECT_TRUE(Shown(t->*message));
    Seconds(0.2f);
    EXPECT_FALSE(Shown(t->*message));
  }
}

TEST_F(TipsTest, TwoTriggersHalfASecondApartShowTogetherAndCloseOneSecondAfterTheFirst) {
  Tips* t = MakeTips();
  Raise(AllEventName::NotEnoughMoney);
  Seconds(0.5f);
  Raise(AllEventName::NotHave);
  EXPECT_TRUE(Shown(t->NotEnoughMoney));
  EXPECT_TRUE(Shown(t->NotHave));
  // This is 0.5 + 0.6 = 1.1 s after the first trigger but only 0.6 s after the second, so the
  // second message gets no full second of its own.
  Seconds(0.6f);
  EXPECT_FALSE(Shown(t->NotEnoughMoney));
  EXPECT_FALSE(Shown(t->NotHave));
}

TEST_F(TipsTest, FreeTextGoesToEveryEnabledTipsAndIsDroppedWithNone) {
  Tips* a = MakeTips("a");
  Tips* b = MakeTips("b");
  Tips::OnTriggerTips("Play Rank Battle First");
  for (Tips* t : {a, b}) {
    EXPECT_EQ(t->NoramlTIps->text(), "Play Rank Battle First");
    EXPECT_TRUE(t->NoramlTIps->gameObject()->activeSelf());
  }
  Seconds(1.1f);
  EXPECT_FALSE(a->NoramlTIps->gameObject()->activeSelf());

  a->gameObject()->SetActive(false);
  b->gameObject()->SetActive(false);
  // Deactivating a layer must take it off the static handler; an entry left behind would still
  // deliver text to a disabled layer.
  EXPECT_TRUE(Tips::OnShowTIpsHandler.empty());
  Tips::OnTriggerTips("nobody listens");
  Raise(AllEventName::ComingSoon);  // unsubscribed too
  EXPECT_FALSE(Shown(a->ComingSoon));
  EXPECT_EQ(a->NoramlTIps->text(), "Play Rank Battle First");
}

TEST_F(TipsTest, StartingTipsLoadsTheRewardFlightTemplates) {
  MakeTips();
  // A frame has to pass so that the component starts and does its loading before the singleton is
  // read.
  Frames(1);
  EXPECT_TRUE(RewardFlyer::Instance()->Initialized());
  EXPECT_EQ(RewardFlyer::Instance()->_coin, "Reward/Coin");
}

TEST_F(TipsTest, TheHelpPictureShowsUntilItsOkButtonWasPressedOnce) {
  // Each call builds a new help screen, so only the stored preference can carry the button press
  // from the first to the later one. The picture is assigned before the next frame, when it is
  // needed.
  const auto open = [] {
    auto* image = GameObject::Create("help picture");
    auto* s = GameObject::Create("help")->AddComponent<ShowTips>();
    s->tipsImage = image;
    return s;
  };
  ShowTips* first = open();
  Frames(1);
  EXPECT_TRUE(first->tipsImage->activeSelf());
  first->OnClickOKButton();
  EXPECT_EQ(prefs.HelpImage(), 1);
  ShowTips* later = open();
  Frames(1);
  EXPECT_FALSE(later->tipsImage->activeSelf());
}

TEST_F(TipsTest, TheOilAndToolHintShowsForOneSecond) {
  auto* hint = Hidden("hint");
  auto* tip = GameObject::Create("hint button")->AddComponent<TipOllToolUse>();
  tip->tips = hint;
  // No frame passes before the check, so the click itself must show the hint.
  tip->OnTipsClick();
  EXPECT_TRUE(hint->activeSelf());
  Seconds(1.1f);
  EXPECT_FALSE(hint->activeSelf());
}

TEST_F(TipsTest, TheNewMapHintShowsOneSecondAfterOpeningOnlyAtTwoStars) {
  // One and three stars bracket the value, which tells an exact match on two from "at least two".
  for (int stars : {1, 2, 3}) {
    SCOPED_TRACE(stars);
    prefs.SetHaveStar(stars);
    auto* panel = Hidden("win panel");
    auto* content = Hidden("new map hint", panel);
    panel->AddComponent<ShowNewMapTips>()->content = content;
    panel->SetActive(true);
    Seconds(0.9f);
    // At 0.9 s the hint is hidden for every star count; at 1.1 s only the round with two stars
    // shows it.
    EXPECT_FALSE(content->activeSelf());
    Seconds(0.2f);
    EXPECT_EQ(content->activeSelf(), stars == 2);
    eng::Destroy(panel);
  }
}

TEST_F(TipsTest, TheNewMapHintsHomeButtonCashesTheWinAndGoesToTheLaunchScene) {
  // Starting from build index 2 makes the final index 0 proof that the scene changed.
  eng::SceneManager::Register("StartMenu", 2, [] {});
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("StartMenu"));
  prefs.SetHaveStar(2);
  prefs.SetWinCount(2);
  ContinueGame::TempScore = 12;
  auto* parked = GameObject::Create("parked");
  // One parked object gives the button something to clear, so the count of 0 below means the pool
  // was emptied.
  ObjectPool::Instance()->PushObject("Ground/Normal", parked);
  auto* tips = GameObject::Create("panel")->AddComponent<ShowNewMapTips>();
  tips->OnBackHomeBtnClick();
  EXPECT_EQ(prefs.HaveStar(), 3);
  EXPECT_EQ(prefs.WinCount(), 3);
  EXPECT_EQ(ContinueGame::TempScore, 0);
  EXPECT_EQ(ObjectPool::Instance()->ParkedCount("Ground/Normal"), 0u);
  // The stars, wins and score must change within the click, while the scene is checked only after
  // a frame.
  Frames(1);
  EXPECT_EQ(eng::SceneManager::ActiveSceneBuildIndex(), 0);
}

TEST_F(TipsTest, TheAchievementBadgeShowsAfterACompletedCycleAndStays) {
  for (int cycles : {0, 1}) {
    prefs.SetAchievement(cycles);
    auto* badge = Hidden("badge");
    auto* screen = Hidden("screen");
    screen->AddComponent<ShowAchievement>()->content = badge;
    screen->SetActive(true);
    EXPECT_EQ(badge->activeSelf(), cycles != 0);
    // Enabling the screen a second time must give the same answer: the badge neither disappears
    // after one cycle nor appears with none.
    screen->SetActive(false);
    screen->SetActive(true);
    EXPECT_EQ(badge->activeSelf(), cycles != 0);
  }
}

TEST_F(TipsTest, TheToggleSwapsItsPicture) {
  auto* go = GameObject::Create("toggle");
  auto* image = go->AddComponent<eng::Image>();
  // The image is never handed to the toggle, which has to find it on its own object.
  auto* toggle = go->AddComponent<ToggleManage>();
  // Two separate textures let the checks compare pointers, so they test which picture is set and
  // not its pixels.
  auto green = std::make_shared<eng::Texture>(1, 1, std::vector<uint8_t>{0, 255, 0, 255});
  auto dark = std::make_shared<eng::Texture>(1, 1, std::vector<uint8_t>{0, 0, 0, 255});
  toggle->_green = eng::Sprite(green);
  toggle->_dark = eng::Sprite(dark);
  toggle->OnChangeImage(true);
  EXPECT_EQ(image->sprite().texture, green);
  toggle->OnChangeImage(false);
  EXPECT_EQ(image->sprite().texture, dark);
}
