#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/core/PlayerPrefsController.h"
#include "game/gameplay/AudioManager.h"
#include "game/gameplay/ChangeBGM.h"
#include "game/progression/CheckMainPlayer.h"
#include "game/progression/CreateDanceViewPanel.h"
#include "game/progression/CreateSkinViewPanel.h"
#include "game/progression/CreatePlayer.h"
#include "game/progression/DanceController.h"
#include "game/progression/SkinChangePlayer.h"
#include "tests/game/progression/ShopFixture.h"


namespace {
PlayerPrefsController* Prefs() { return PlayerPrefsController::Instance(); }
}  // namespace

// Both shops, at the price and one coin short: the attribution event goes out on every press; a purchase
// takes exactly the price, saves the item, shows the entry's use button and counts an interstitial; a
// short one raises NotEnoughMoney and saves nothing.
TEST_F(ShopTest, BuyingAtThePriceSucceedsAndOneCoinShortSavesNothing) {
  struct Row {
    bool skin;
    int money;
  } rows[] = {{true, 500}, {true, 499}, {false, 500}, {false, 499}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.skin ? "skin" : "dance") + " with " + std::to_string(r.money));
    Clean();
    attribution.events.clear();
    InterController::ShowCount = 0;
    eng::Prefs::SetInt("Money", r.money);
    EventLog events({AllEventName::BuyModel, AllEventName::BuyDance, AllEventName::ShowReward,
                     AllEventName::NotEnoughMoney});
    Skin* skin = nullptr;
    DanceData* dance = nullptr;
    Parts p = r.skin ? MakeSkin(skin, "Player/P_4", "Robo", 500) : MakeDance(dance, "Disco", 500);
    r.skin ? skin->OnCLickBuyButton() : dance->OnBuyButtonClick();

    const bool bought = r.money >= 500;
    EXPECT_EQ(Sent(r.skin ? "Buy_Model:Robo" : "Buy_Dance:Disco"), 1);
    EXPECT_EQ(Prefs()->Money(), bought ? r.money - 500 : r.money);
    EXPECT_EQ(r.skin ? Prefs()->BuyedModel() : Prefs()->BuyedDance(),
              bought ? (r.skin ? "Player/P_0Player/P_4" : "SwingDisco") : (r.skin ? "Player/P_0" : "Swing"));
    EXPECT_EQ(eng::Prefs::HasKey(r.skin ? "BuyedModel" : "BuyedDance"), bought) << "a failed purchase wrote the list";
    EXPECT_EQ(InterController::ShowCount, bought ? 1 : 0);
    const std::vector<std::string> raised =
        bought ? std::vector<std::string>{r.skin ? "BuyModel" : "BuyDance", "ShowReward"}
               : std::vector<std::string>{"NotEnoughMoney"};
    EXPECT_EQ(events.seen, raised);
    EXPECT_EQ(p.use->activeSelf(), bought);
    EXPECT_EQ(p.buy->activeSelf(), !bought);
    EXPECT_EQ(p.coin->activeSelf(), !bought);
    EXPECT_FALSE(p.marker->activeSelf()) << "buying does not put the item on";
  }
}

// Use on an owned, a worn and an unowned entry: only the owned one that is not worn changes anything; the
// other two play the hint when the balance covers the price and raise NotHave when it does not.
TEST_F(ShopTest, UseWearsOnlyAnOwnedItemThatIsNotWorn) {
  struct Row {
    const char* path;
    int money;
    bool wears, hint, notHave;
  } rows[] = {
      {"Player/P_2", 0, true, false, false},    // owned
      {"Player/P_0", 500, false, true, false},  // worn (the default), balance covers the price
      {"Player/P_0", 10, false, false, true},   // worn, balance short
      {"Player/P_3", 500, false, true, false},  // not owned
      {"Player/P_3", 10, false, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.path) + " with " + std::to_string(r.money));
    Clean();
    haptics.calls.clear();
    attribution.events.clear();
    eng::Prefs::SetString("BuyedModel", "Player/P_0Player/P_2");
    eng::Prefs::SetInt("Money", r.money);
    EventLog events({AllEventName::ChangeModel, AllEventName::NotHave});
    Skin* skin = nullptr;
    Parts p = MakeSkin(skin, r.path, "Them", 100);
    Skin* other = nullptr;
    Parts worn = MakeSkin(other, "Player/P_0", "Spaceman", 0);
    ASSERT_TRUE(worn.marker->activeSelf());
    skin->OnClickUseButton();

    EXPECT_EQ(Prefs()->CurrentModelPath(), r.wears ? r.path : "Player/P_0");
    EXPECT_EQ(eng::Prefs::HasKey("CurrentModelPath"), r.wears);
    EXPECT_EQ(events.Count("ChangeModel"), r.wears ? 1 : 0);
    EXPECT_EQ(events.Count("NotHave"), r.notHave ? 1 : 0);
    EXPECT_EQ(Vibrations(15, 10), r.wears ? 1 : 0);
    EXPECT_EQ(Sent("Use_Model:Them"), r.wears ? 1 : 0);
    EXPECT_EQ(HintPlayed(p), r.hint);
    EXPECT_EQ(p.marker->activeSelf(), r.wears || std::string(r.path) == "Player/P_0");
    EXPECT_EQ(worn.marker->activeSelf(), !r.wears) << "every entry's marker follows ChangeModel";
  }
}

TEST_F(ShopTest, DanceUseChoosesOnlyAnOwnedDanceThatIsNotChosen) {
  struct Row {
    const char* name;
    int money;
    bool chooses, hint, notHave;
  } rows[] = {
      {"Robot", 0, true, false, false}, {"Swing", 50, false, true, false}, {"Swing", 0, false, true, false},
      {"Twist", 50, false, true, false}, {"Twist", 49, false, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " with " + std::to_string(r.money));
    Clean();
    haptics.calls.clear();
    eng::Prefs::SetString("BuyedDance", "SwingRobot");
    eng::Prefs::SetInt("Money", r.money);
    EventLog events({AllEventName::ChangeDance, AllEventName::NotHave});
    DanceData* dance = nullptr;
    Parts p = MakeDance(dance, r.name, std::string(r.name) == "Swing" ? 0 : 50);
    dance->OnUseButtonClick();
    EXPECT_EQ(Prefs()->CurrentDance(), r.chooses ? r.name : "Swing");
    EXPECT_EQ(events.Count("ChangeDance"), r.chooses ? 1 : 0);
    EXPECT_EQ(events.Count("NotHave"), r.notHave ? 1 : 0);
    EXPECT_EQ(Vibrations(15, 10), r.chooses ? 1 : 0);
    EXPECT_EQ(HintPlayed(p), r.hint);
  }
}

// Ownership is a substring test of the saved list, the default included while the list is absent.
TEST_F(ShopTest, EntriesReadOwnershipFromTheSavedListBySubstring) {
  struct Row {
    const char* saved;  // null: absent
    const char* path;
    bool owned;
  } rows[] = {
      {nullptr, "Player/P_0", true},  // first launch: owned and worn by default
      {nullptr, "Player/P_1", false},
      {"Player/P_0Player/P_3", "Player/P_3", true},
      {"Player/P_0Player/P_3", "Player/P_1", false},
      {"Player/P_0Player/P_3", "P_0Player", true},  // why catalogue paths never contain one another
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.saved ? r.saved : "(absent)") + " / " + r.path);
    Clean();
    if (r.saved) eng::Prefs::SetString("BuyedModel", r.saved);
    Skin* skin = nullptr;
    Parts p = MakeSkin(skin, r.path, "Any", 100);
    EXPECT_EQ(skin->isBuy, r.owned);
    EXPECT_EQ(p.use->activeSelf(), r.owned);
    EXPECT_EQ(p.buy->activeSelf(), !r.owned);
    EXPECT_EQ(p.marker->activeSelf(), std::string(r.path) == "Player/P_0");
  }
}

// The menu's dancer and its music on a first launch, then choosing another dance: the old switch goes off
// and the new one on within the press, and the music starts again from the new dance's clip.
TEST_F(ShopTest, ChoosingADanceSwitchesTheAnimatorAndRestartsTheMusic) {
  auto swing = eng::AudioClip::FromFloat("Music/Swing", std::vector<float>(44100 * 2, 0.1f), 1, 44100);
  auto disco = eng::AudioClip::FromFloat("Music/Disco", std::vector<float>(44100 * 2, 0.1f), 1, 44100);
  eng::Resources::Register<eng::AudioClip>("Music/Swing", swing);
  eng::Resources::Register<eng::AudioClip>("Music/Disco", disco);
  auto controller = std::make_shared<eng::AnimatorController>("Dancer");
  controller->AddBool("Swing").AddBool("Disco");
  controller->AddState("Idle", nullptr);
  eng::Prefs::SetString("BuyedDance", "SwingDisco");

  eng::Animator* animator = nullptr;
  eng::AudioSource* music = nullptr;
  DanceData* entry = nullptr;
  {
    eng::BuildScope scope;
    auto* dancer = eng::GameObject::Create("Dancer");
    animator = dancer->AddComponent<eng::Animator>();
    animator->SetController(controller);
    dancer->AddComponent<DanceController>();
    auto* speaker = eng::GameObject::Create("Music");
    music = speaker->AddComponent<eng::AudioSource>();
    music->SetLoop(true);
    speaker->AddComponent<ChangeBGM>();
  }
  Parts p = MakeDance(entry, "Disco", 100);
  EXPECT_TRUE(animator->GetBool("Swing"));
  EXPECT_FALSE(animator->GetBool("Disco"));
  EXPECT_EQ(music->clip(), swing);
  EXPECT_TRUE(music->isPlaying());

  Frames(30);
  EXPECT_GT(music->time(), 0.3f);
  entry->OnUseButtonClick();
  EXPECT_FALSE(animator->GetBool("Swing")) << "the old switch stays on";
  EXPECT_TRUE(animator->GetBool("Disco"));
  EXPECT_EQ(music->clip(), disco);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_LT(music->time(), 0.05f) << "the new music starts from its beginning";
  EXPECT_TRUE(p.marker->activeSelf());

  // Choosing the chosen dance again changes nothing.
  EventLog events({AllEventName::ChangeDance});
  entry->OnUseButtonClick();
  EXPECT_EQ(events.Count("ChangeDance"), 0);
}

// The preview swaps its model within the press; the lineup marks the worn model only when enabled again.
TEST_F(ShopTest, PreviewFollowsTheWornSkinAtOnceAndTheLineupWhenEnabledAgain) {
  for (const char* path : {"Player/P_0", "Player/P_1", "Player/P_2"})
    eng::Resources::RegisterTemplate(path, [] { return eng::GameObject::Create("Model"); });
  eng::Prefs::SetString("BuyedModel", "Player/P_0Player/P_1");
  eng::GameObject *preview = nullptr, *lineup = nullptr, *marker = nullptr;
  {
    eng::BuildScope scope;
    preview = eng::GameObject::Create("Preview");
    preview->AddComponent<SkinChangePlayer>();
    lineup = eng::GameObject::Create("Lineup");
    for (const char* name : {"P_0", "P_1", "P_2"})
      eng::GameObject::Create(name, &lineup->transform())->SetActive(false);
    marker = eng::GameObject::Create("Marker", &lineup->transform());
    lineup->AddComponent<CheckMainPlayer>()->_selectPlayerTrans = marker;
  }
  Frame();
  ASSERT_EQ(preview->transform().childCount(), 1);
  EXPECT_EQ(preview->transform().GetChild(0)->gameObject()->name(), "Player/P_0");
  const bool shown[] = {true, true, false};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lineup->transform().GetChild(i)->gameObject()->activeSelf(), shown[i]) << i;
  EXPECT_EQ(marker->transform().parent()->gameObject()->name(), "P_0");
  EXPECT_EQ(marker->transform().localPosition(), eng::Vector3(0, 2.05f, 0));

  Skin* skin = nullptr;
  MakeSkin(skin, "Player/P_1", "One", 100);
  skin->OnClickUseButton();
  ASSERT_GE(preview->transform().childCount(), 1);
  EXPECT_EQ(preview->transform().GetChild(0)->gameObject()->name(), "Player/P_1") << "not swapped within the press";
  EXPECT_EQ(marker->transform().parent()->gameObject()->name(), "P_0") << "the lineup does not follow ChangeModel";
  Frame();
  EXPECT_EQ(preview->transform().childCount(), 1) << "the old model is gone";
  lineup->SetActive(false);
  lineup->SetActive(true);
  EXPECT_EQ(marker->transform().parent()->gameObject()->name(), "P_1");
}

// A saved skin or dance that the catalogue no longer offers is read as the default everywhere it is used,
// with one log line, and the saved value is left as it was.
TEST_F(ShopTest, SavedChoicesTheCatalogueNoLongerOffersFallBackToTheDefaults) {
  Catalogue::SetModelPaths({"Player/P_0", "Player/P_1"});
  Catalogue::SetDanceNames({"Swing", "Disco"});
  eng::Prefs::SetString("CurrentModelPath", "Player/P_9");
  eng::Prefs::SetString("CurrentDance", "Moonwalk");
  for (const char* path : {"Player/P_0", "Player/P_9"})
    eng::Resources::RegisterTemplate(path, [] { return eng::GameObject::Create("Model"); });
  eng::Resources::RegisterTemplate("Player/DrawLine", [] { return eng::GameObject::Create("Line"); });
  auto swing = eng::AudioClip::FromFloat("Music/Swing", std::vector<float>(4410, 0.1f), 1, 44100);
  eng::Resources::Register<eng::AudioClip>("Music/Swing", swing);
  auto controller = std::make_shared<eng::AnimatorController>("Dancer");
  controller->AddBool("Swing");
  controller->AddState("Idle", nullptr);

  eng::LogCapture log;
  eng::GameObject *run = nullptr, *preview = nullptr;
  eng::Animator* animator = nullptr;
  eng::AudioSource *music = nullptr, *runMusic = nullptr;
  {
    eng::BuildScope scope;
    run = eng::GameObject::Create("Player");
    run->AddComponent<CreatePlayer>();
    preview = eng::GameObject::Create("Preview");
    preview->AddComponent<SkinChangePlayer>();
    auto* dancer = eng::GameObject::Create("Dancer");
    animator = dancer->AddComponent<eng::Animator>();
    animator->SetController(controller);
    dancer->AddComponent<DanceController>();
    auto* speaker = eng::GameObject::Create("Music");
    music = speaker->AddComponent<eng::AudioSource>();
    speaker->AddComponent<ChangeBGM>();
    auto* runSound = eng::GameObject::Create("RunSound");
    runMusic = runSound->AddComponent<eng::AudioSource>();
    runSound->AddComponent<AudioManager>()->_startBgm = runMusic;
  }
  Skin* skin = nullptr;
  Parts entry = MakeSkin(skin, "Player/P_0", "Spaceman", 0);

  ASSERT_GE(run->transform().childCount(), 1);
  EXPECT_EQ(run->transform().GetChild(0)->gameObject()->name(), "Player/P_0");
  EXPECT_EQ(run->transform().GetChild(0)->gameObject()->tag(), "Player");
  EXPECT_EQ(preview->transform().GetChild(0)->gameObject()->name(), "Player/P_0");
  EXPECT_TRUE(animator->GetBool("Swing"));
  EXPECT_EQ(music->clip(), swing);
  EXPECT_EQ(runMusic->clip(), swing);
  EXPECT_TRUE(entry.marker->activeSelf()) << "the default entry shows as worn";
  EXPECT_TRUE(log.Contains("saved skin \"Player/P_9\" is not in the catalogue; wearing \"Player/P_0\""));
  EXPECT_TRUE(log.Contains("saved dance \"Moonwalk\" is not in the catalogue; dancing \"Swing\""));
  int lines = 0;
  for (const std::string& l : log.Lines()) lines += l.find("Player/P_9") != std::string::npos;
  EXPECT_EQ(lines, 1) << "one line per bad value, not one per reader";
  EXPECT_EQ(Prefs()->CurrentModelPath(), "Player/P_9") << "nothing saved is lost";
  EXPECT_EQ(Prefs()->CurrentDance(), "Moonwalk");
}

// Shops whose catalogue is empty or missing build no entries and stand; a lineup with no children is fine.
TEST_F(ShopTest, EmptyCataloguesAndLineupsBuildNothing) {
  eng::LogCapture log;
  {
    eng::BuildScope scope;
    auto* go = eng::GameObject::Create("Shop");
    go->AddComponent<CreateSkinViewPanel>()->skinModel = std::make_shared<SelectModel>();
    go->AddComponent<CreateDanceViewPanel>();
    eng::GameObject::Create("Lineup")->AddComponent<CheckMainPlayer>();
  }
  Frame();
  EXPECT_EQ(eng::GameObject::Find("Shop")->transform().childCount(), 0);
  EXPECT_TRUE(log.Contains("no catalogue set"));
}
