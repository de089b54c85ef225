// The map list: unlocking and choosing a map, the background and theme piece that follow it, the paging of
// the list, and the random decorations, with the counts content may leave at zero or one.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/core/AllEventName.h"
#include "game/core/PlayerPrefsController.h"
#include "game/progression/CreateCube.h"
#include "game/progression/ManBGControl.h"
#include "game/progression/MapData.h"
#include "game/progression/RandomSiFi.h"
#include "game/progression/RandomTheme.h"
#include "game/progression/SelectMap.h"
#include "game/progression/TouchSelectMap.h"
#include "tests/game/core/GameFixture.h"

namespace {

class MapListTest : public GameTest {
 public:
  struct Holdings {
    int stars, oils, tools, coins;
  };
  void Hold(Holdings h) {
    auto* p = PlayerPrefsController::Instance();
    p->SetHaveStar(h.stars);
    p->SetOllDrum(h.oils);
    p->SetTool(h.tools);
    p->SetMoney(h.coins);
  }
  Holdings Held() {
    auto* p = PlayerPrefsController::Instance();
    return {p->HaveStar(), p->OllDrum(), p->Tool(), p->Money()};
  }
  // An entry as the map list makes it: locked look shown, unlocked look hidden, the hint hidden at start.
  MapData* Entry(const char* map, Holdings need) {
    eng::GameObject* page = eng::GameObject::Create(map);
    page->SetActive(false);
    auto* e = page->AddComponent<MapData>();
    e->MapName = map;
    e->StarNumber = need.stars;
    e->OllNumber = need.oils;
    e->ToolNumber = need.tools;
    e->CoinNumber = need.coins;
    e->Lock = eng::GameObject::Create("Lock", &page->transform());
    eng::GameObject* open = eng::GameObject::Create("UnLock", &page->transform());
    open->SetActive(false);
    e->UnLock = open;
    e->Tips = eng::GameObject::Create("Tips", &page->transform());
    auto* label = eng::GameObject::Create("Name", &page->transform())->AddComponent<eng::Text>();
    label->SetText(map);
    e->m_sceneName = label;
    page->SetActive(true);
    Frames(1);
    return e;
  }
  static bool Unlocked(MapData* e) { return e->UnLock.Get()->activeSelf() && !e->Lock.Get()->activeSelf(); }
  static bool Hint(MapData* e) { return e->Tips.Get()->activeSelf(); }
};

TEST_F(MapListTest, HoldingsEqualToTheRequirementsUnlockAndOneShortShowsTheHint) {
  const Holdings need{2, 5, 5, 300};
  struct Case {
    const char* name;
    Holdings held;
  };
  const Case shortBy1[] = {{"a star short", {1, 5, 5, 300}},
                           {"an oil drum short", {2, 4, 5, 300}},
                           {"a tool short", {2, 5, 4, 300}},
                           {"a coin short", {2, 5, 5, 299}}};
  for (const Case& c : shortBy1) {
    SCOPED_TRACE(c.name);
    eng::Prefs::DeleteAll();
    Hold(c.held);
    MapData* e = Entry("WinterFall Town", need);
    e->OnUnLockButtonLick();
    EXPECT_TRUE(Hint(e));
    EXPECT_FALSE(Unlocked(e));
    EXPECT_FALSE(eng::Prefs::HasKey("AllHaveScene")) << "nothing is saved";
    const Holdings after = Held();
    EXPECT_EQ(after.oils, c.held.oils);
    EXPECT_EQ(after.coins, c.held.coins);
    Seconds(1.4f);
    EXPECT_TRUE(Hint(e));
    Seconds(0.2f);
    EXPECT_FALSE(Hint(e)) << "the hint shows for 1.5 seconds";
  }

  eng::Prefs::DeleteAll();
  Hold(need);
  int rewards = 0;
  EventCenter::Instance()->AddEventListener(AllEventName::ShowReward,
                                            EventHandler::Function(&rewards, [](void* n) { ++*static_cast<int*>(n); }));
  MapData* e = Entry("WinterFall Town", need);
  e->OnUnLockButtonLick();
  EXPECT_TRUE(Unlocked(e));
  EXPECT_FALSE(Hint(e));
  EXPECT_EQ(rewards, 1);
  const Holdings after = Held();
  EXPECT_EQ(after.stars, 2) << "stars are compared, not spent";
  EXPECT_EQ(after.oils, 0);
  EXPECT_EQ(after.tools, 0);
  EXPECT_EQ(after.coins, 0);
  EXPECT_EQ(eng::Prefs::GetString("AllHaveScene", ""), "Sci-Fi CityWinterFall Town");
  EXPECT_EQ(PlayerPrefsController::Instance()->CurrentScene(), "Sci-Fi City") << "unlocking does not choose";
}

TEST_F(MapListTest, ASecondUnlockOfTheVisitSeesWhatTheFirstSpent) {
  Hold({4, 10, 10, 1000});
  MapData* winter = Entry("WinterFall Town", {2, 5, 5, 300});
  MapData* western = Entry("Western", {4, 10, 10, 800});  // affordable when the entries were enabled
  winter->OnUnLockButtonLick();
  western->OnUnLockButtonLick();
  EXPECT_TRUE(Unlocked(winter));
  EXPECT_FALSE(Unlocked(western));
  EXPECT_TRUE(Hint(western));
  const Holdings after = Held();
  EXPECT_EQ(after.oils, 5);
  EXPECT_EQ(after.tools, 5);
  EXPECT_EQ(after.coins, 700);
}

TEST_F(MapListTest, ChoosingAMapMovesTheBackgroundAtOnceAndAnUnknownSavedMapReadsAsTheFirst) {
  auto picture = [](uint8_t shade) {
    return eng::Sprite(std::make_shared<eng::Texture>(1, 1, std::vector<uint8_t>{shade, shade, shade, 255}));
  };
  eng::GameObject* menu = eng::GameObject::Create("Menu");
  auto* bg = menu->AddComponent<ManBGControl>();
  bg->Scifi = picture(1);
  bg->Winterfall = picture(2);
  bg->Western = picture(3);
  bg->Pirate = picture(4);
  bg->BG = eng::GameObject::Create("BG", &menu->transform())->AddComponent<eng::Image>();
  Frames(1);
  EXPECT_EQ(bg->BG.Get()->sprite(), bg->Scifi) << "first launch: the first map";

  Hold({9, 99, 99, 9999});
  MapData* pirate = Entry("Pirate Island", {0, 0, 0, 0});
  pirate->OnUnLockButtonLick();
  pirate->OnUseSceneButtonLick();
  EXPECT_EQ(PlayerPrefsController::Instance()->CurrentScene(), "Pirate Island");
  EXPECT_EQ(bg->BG.Get()->sprite(), bg->Pirate) << "in the same frame";

  // A saved map that names none of the maps (a damaged save): the first map's picture and theme piece.
  int made = 0;
  eng::Resources::RegisterTemplate("Theme/SciFi", [&made] {
    ++made;
    auto* go = eng::GameObject::Create("SciFiPiece");
    go->transform().SetLocalPosition({1, 2, 3});
    return go;
  });
  for (const char* saved : {"Atlantis", "pirate island", ""}) {
    SCOPED_TRACE(saved);
    PlayerPrefsController::Instance()->SetCurrentScene(saved);
    eng::LogCapture log;
    bg->OnChanceScene();
    EXPECT_EQ(bg->BG.Get()->sprite(), bg->Scifi);
    EXPECT_TRUE(log.Contains("is not a theme map; using \"Sci-Fi City\""));
    eng::GameObject* holder = eng::GameObject::Create("ThemePiece");
    holder->transform().SetPosition({10, 0, 0});
    auto* cube = holder->AddComponent<CreateCube>();
    cube->Scifi = "Theme/SciFi";
    cube->Western = "Theme/Western";  // not made in this build: nothing, with a line
    Frames(1);
    ASSERT_EQ(holder->transform().childCount(), 1);
    EXPECT_EQ(holder->transform().GetChild(0)->localPosition(), eng::Vector3(1, 2, 3));
  }
  EXPECT_EQ(made, 3);
  PlayerPrefsController::Instance()->SetCurrentScene("Western");
  eng::LogCapture log;
  eng::GameObject* holder = eng::GameObject::Create("ThemePiece");
  holder->AddComponent<CreateCube>()->Western = "Theme/Western";
  Frames(1);
  EXPECT_EQ(holder->transform().childCount(), 0);
  EXPECT_TRUE(log.Contains("no theme piece template at \"Theme/Western\""));
}

TEST_F(MapListTest, TheStarCountReadsXAndTheNumber) {
  PlayerPrefsController::Instance()->SetHaveStar(12);
  eng::GameObject* panel = eng::GameObject::Create("Maps");
  panel->SetActive(false);
  auto* text = eng::GameObject::Create("Stars", &panel->transform())->AddComponent<eng::Text>();
  panel->AddComponent<SelectMap>()->_starCount = text;
  panel->SetActive(true);
  EXPECT_EQ(text->text(), "X12");
}

class PagingTest : public GameTest {
 public:
  // A scroll view 100 wide over pages 100 wide each, side by side.
  TouchSelectMap* List(int pages) {
    view = eng::GameObject::Create("View");
    auto* rt = view->AddComponent<eng::RectTransform>();
    rt->Place({0.5f, 0.5f}, {100, 100}, {0, 0});
    eng::GameObject* content = eng::GameObject::Create("Content", &view->transform());
    auto* crt = content->AddComponent<eng::RectTransform>();
    crt->Place({0, 0.5f}, {100.0f * float(pages > 0 ? pages : 1), 100}, {0, 0}, {0, 0.5f});
    for (int i = 0; i < pages; ++i)
      eng::GameObject::Create("Page", &content->transform())->AddComponent<eng::RectTransform>();
    eng::World::Get().BeginBuild();
    scroll = view->AddComponent<eng::ScrollRect>();
    scroll->SetContent(crt);
    auto* pager = view->AddComponent<TouchSelectMap>();
    pager->parent = &content->transform();
    eng::World::Get().EndBuild();
    return pager;
  }
  eng::GameObject* view = nullptr;
  eng::ScrollRect* scroll = nullptr;
};

TEST_F(PagingTest, FourPagesSnapToTheNearestATieKeepsTheLowerAndArrowsWrap) {
  TouchSelectMap* p = List(4);
  ASSERT_EQ(p->_pageCount, 4);
  EXPECT_EQ(p->_pagesValue, (std::vector<float>{0, 1.0f / 3, 2.0f / 3, 1}));

  struct Drag {
    float at;
    int page;
  };
  for (const Drag d : {Drag{0.2f, 1}, Drag{0.1f, 0}, Drag{0.45f, 1}, Drag{0.55f, 2}, Drag{0.9f, 3}}) {
    SCOPED_TRACE(d.at);
    scroll->SetHorizontalNormalizedPosition(d.at);
    p->OnEndDrag({});
    EXPECT_EQ(p->_currentPage, d.page);
    EXPECT_TRUE(p->_canMoving);
    Frames(10, 0.02f);  // 0.2 s: not there yet
    EXPECT_TRUE(p->_canMoving);
    Frames(6, 0.02f);
    EXPECT_FALSE(p->_canMoving);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), p->_pagesValue[size_t(d.page)], 1e-4f);
  }

  p->ScrollToPage(3);
  Frames(20);
  p->OnRightButtonClick();
  EXPECT_EQ(p->_currentPage, 0) << "right on the last page goes to the first";
  Frames(20);
  p->OnLeftButtonClick();
  EXPECT_EQ(p->_currentPage, 3) << "left on the first page goes to the last";
  p->OnLeftButtonClick();
  EXPECT_EQ(p->_currentPage, 2);
}

TEST_F(PagingTest, ADragEndingExactlyHalfwaySnapsToTheLowerPage) {
  // Three pages sit at 0, 0.5 and 1, so halfway positions are exact in 32-bit floats.
  TouchSelectMap* p = List(3);
  for (const auto& [at, page] : {std::pair{0.25f, 0}, std::pair{0.75f, 1}}) {
    SCOPED_TRACE(at);
    scroll->SetHorizontalNormalizedPosition(at);
    ASSERT_EQ(scroll->horizontalNormalizedPosition(), at);
    p->OnEndDrag({});
    EXPECT_EQ(p->_currentPage, page);
  }
}

TEST_F(PagingTest, ListsOfOneOrNoPageNeverDivideOrIndexByZero) {
  for (int pages : {0, 1}) {
    SCOPED_TRACE(pages);
    eng::LogCapture log;
    TouchSelectMap* p = List(pages);
    EXPECT_TRUE(log.Contains("paging needs two"));
    EXPECT_EQ(p->_pagesValue, std::vector<float>(size_t(pages), 0.0f));
    p->OnEndDrag({});
    p->OnRightButtonClick();
    p->OnLeftButtonClick();
    Frames(20);
    EXPECT_EQ(p->_currentPage, 0);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
    eng::Destroy(view);
    Frames(1);
  }
}

TEST_F(GameTest, RandomDecorationsShowOneOfTheListAndNothingFromAnEmptyList) {
  eng::Random::Seed(7);
  std::vector<eng::GameObject*> items;
  eng::GameObject* root = eng::GameObject::Create("Decorations");
  root->SetActive(false);
  auto* theme = root->AddComponent<RandomTheme>();
  for (int i = 0; i < 3; ++i) {
    items.push_back(eng::GameObject::Create("Item", &root->transform()));
    theme->ThemeList.push_back(items.back());
  }
  for (int visit = 0; visit < 5; ++visit) {
    root->SetActive(true);
    int shown = 0;
    for (auto* it : items) shown += it->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    root->SetActive(false);
  }

  eng::GameObject* empty = eng::GameObject::Create("Empty");
  empty->AddComponent<RandomTheme>();
  empty->AddComponent<RandomSiFi>();
  Frames(2);  // nothing to draw from: nothing happens

  eng::GameObject* sifi = eng::GameObject::Create("SiFi");
  auto* r = sifi->AddComponent<RandomSiFi>();
  eng::GameObject* only = eng::GameObject::Create("Only");
  only->SetActive(false);
  eng::GameObject* other = eng::GameObject::Create("Other");
  r->SiFiS.push_back(only);
  Frames(1);
  EXPECT_TRUE(only->activeSelf());
  EXPECT_TRUE(other->activeSelf()) << "objects outside the list are left alone";
}

}  // namespace
