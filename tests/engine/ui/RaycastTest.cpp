/*
 * Checks what lies under a screen point, front to back, and whether that point counts as being
 * over the UI. Tests start from the same small scene, change one thing and ask UiRaycast.
 * RaycastAll lists the hits whatever their layer, while IsPointerOverUI also needs an active
 * EventSystem and a hit on the UI layer. The last test asks from inside a component's Update,
 * because answers may be shared within a frame.
 */
#include <functional>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiRaycast.h"

using namespace eng;

namespace {
// Two canvases: Main (order 0) with a full-screen Back and a centred Button holding a wide Strip;
// Top (order 5) with a Popup around (100, 100).
struct Scene {
  // Plain pointers into the World: they dangle once it is cleared, so the table builds a new Scene
  // for every row.
  GameObject *main, *top, *back, *button, *strip, *popup;
};
Scene Build() {
  Scene s;
  s.main = UiTest::MakeCanvas("Main", 0);
  s.top = UiTest::MakeCanvas("Top", 5);
  // Made before Button so that it is drawn behind it. It stretches over the screen and is set up
  // by hand, including the UI layer that IsPointerOverUI looks for.
  s.back = GameObject::Create("Back", &s.main->transform());
  s.back->SetLayer(layers::UI);
  s.back->AddComponent<RectTransform>()->Stretch();
  s.back->AddComponent<Image>();
  s.button = UiTest::MakeElement("Button", s.main, {.5f, .5f}, {100, 100}, {0, 0});
  // Four times as wide as its parent: it spans x 70 to 470 while Button spans 220 to 320.
  s.strip = UiTest::MakeElement("Strip", s.button, {.5f, .5f}, {400, 20}, {0, 0});
  s.popup = UiTest::MakeElement("Popup", s.top, {0, 0}, {100, 100}, {100, 100});
  return s;
}

// Keeps the order of the hits, so comparing names also checks which one is in front.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
  std::vector<std::string> n;
  for (auto& h : hits) n.push_back(h.gameObject->name());
  return n;
}
}  // namespace

TEST_F(UiTest, RaycastTableFindsTopmostTargets) {
  using V = std::vector<std::string>;
  // The change is applied to a freshly built scene before the raycast.
  struct Case {
    const char* what;
    std::function<void(Scene&)> change;
    Vector2 point;
    V expected;
    bool overUI;
  };
  // stripEnd, at x 420, is past Button's right edge but still on Strip.
  const Vector2 centre{270, 480}, popup{100, 100}, stripEnd{270 + 150, 480};
  // The point (270, 520) is on Button, which reaches y 530, but above Strip, which ends at y 490,
  // so those rows test Button alone. At stripEnd a change to Button shows through its child:
  // hiding it, letting raycasts through or masking it removes Strip too. In the row with Back on
  // the default layer it is still hit, yet the point is not over the UI.
  const Case cases[] = {
      {"button over background", [](Scene&) {}, {270, 520}, {"Button", "Back"}, true},
      {"child strip drawn after its parent", [](Scene&) {}, centre, {"Strip", "Button", "Back"}, true},
      {"strip outside the button", [](Scene&) {}, stripEnd, {"Strip", "Back"}, true},
      {"higher canvas first", [](Scene&) {}, popup, {"Popup", "Back"}, true},
      {"lower sorting order goes below", [](Scene& s) { s.top->GetComponent<Canvas>()->SetSortingOrder(-1); }, popup, {"Back", "Popup"}, true},
      {"inactive element", [](Scene& s) { s.button->SetActive(false); }, stripEnd, {"Back"}, true},
      {"disabled graphic", [](Scene& s) { s.button->GetComponent<Image>()->SetEnabled(false); }, {270, 520}, {"Back"}, true},
      {"raycast target off", [](Scene& s) { s.button->GetComponent<Image>()->SetRaycastTarget(false); }, {270, 520}, {"Back"}, true},
      {"disabled canvas", [](Scene& s) { s.top->GetComponent<Canvas>()->SetEnabled(false); }, popup, {"Back"}, true},
      {"canvas group letting raycasts through", [](Scene& s) { s.button->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); }, stripEnd, {"Back"}, true},
      {"mask clips the strip", [](Scene& s) { s.button->AddComponent<RectMask>(); }, stripEnd, {"Back"}, true},
      {"mask keeps what is inside", [](Scene& s) { s.button->AddComponent<RectMask>(); }, centre, {"Strip", "Button", "Back"}, true},
      {"zero scale", [](Scene& s) { s.button->transform().SetLocalScale({0, 0, 0}); }, centre, {"Back"}, true},
      {"transparent image still catches", [](Scene& s) { s.button->GetComponent<Image>()->SetAlpha(0); }, {270, 520}, {"Button", "Back"}, true},
      {"only layers other than UI", [](Scene& s) { s.back->SetLayer(layers::Default); s.button->SetActive(false); }, centre, {"Back"}, false},
      {"off screen", [](Scene&) {}, {-5, -5}, {}, false},
  };
  std::vector<RaycastResult> hits;
  for (const auto& c : cases) {
    World::Get().DestroyAll();
    // Without an event system IsPointerOverUI would be false in every row.
    MakeEventSystem();
    Scene s = Build();
    c.change(s);
    UiRaycast::RaycastAll(c.point, hits);
    EXPECT_EQ(Names(hits), c.expected) << c.what;
    EXPECT_EQ(UiRaycast::IsPointerOverUI(c.point), c.overUI) << c.what;
  }
}

TEST_F(UiTest, PointerOverUIIsFalseWithoutEventSystem) {
  Build();
  std::vector<RaycastResult> hits;
  UiRaycast::RaycastAll({270, 480}, hits);
  // The raycast itself works without an event system; the question whether the pointer is over the
  // UI does not.
  EXPECT_FALSE(hits.empty());
  EXPECT_FALSE(UiRaycast::IsPointerOverUI({270, 480}));
  auto* es = MakeEventSystem();
  EXPECT_TRUE(UiRaycast::IsPointerOverUI({270, 480}));
  // Deactivating it is enough: there is no current event system any more, and the answer is false
  // again.
  es->SetActive(false);
  EXPECT_EQ(EventSystem::current(), nullptr);
  EXPECT_FALSE(UiRaycast::IsPointerOverUI({270, 480}));
}

TEST_F(UiTest, RaycastSeesMovesMadeThisFrame) {
  Scene s = Build();
  std::vector<RaycastResult> hits;
  // Resized and moved in code just before the raycast, with no frame in between.
  RT(s.popup)->SetSizeDelta({300, 300});
  // At its first size Popup ended at 150 on both axes; at 300 by 300 about (100, 100) it reaches
  // 250 and covers this point.
  UiRaycast::RaycastAll({240, 240}, hits);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"Popup", "Back"}));
  s.popup->transform().SetPosition({500, 900, 0});
  UiRaycast::RaycastAll({500, 900}, hits);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"Popup", "Back"}));
}

namespace {
// Asks the touch test at the popup twice in its Update, doing something in between.
struct TouchAsker : Component {
  // Runs between the two questions of one Update and is then cleared, so it acts in a single
  // frame.
  std::function<void()> between;
  // Gains two entries per Update; the test clears it before the next frame it checks.
  std::vector<bool> answers;
  void Update() override {
    answers.push_back(UiRaycast::IsPointerOverUI({100, 100}));
    if (between) between();
    answers.push_back(UiRaycast::IsPointerOverUI({100, 100}));
    between = nullptr;
  }
};
}  // namespace

TEST_F(UiTest, TheTouchTestIsSharedWithinAFrameButSeesDeletionsAndLaterFrames) {
  MakeEventSystem();
  Scene s = Build();
  // Otherwise Back would keep the answer true after the popup is gone.
  s.back->SetLayer(layers::Default);  // only the popup is on the UI layer at that point
  auto* asker = GameObject::Create("Asker")->AddComponent<TouchAsker>();
  World::Get().RunFrame(0.02f);
  EXPECT_EQ(asker->answers, (std::vector<bool>{true, true}));

  asker->answers.clear();
  asker->between = [&] {
    Destroy(s.popup);
    // Carries out the deletion now, in the middle of the frame, so the second question must not
    // repeat the first one's answer.
    World::Get().FlushDestroyed();
  };
  World::Get().RunFrame(0.02f);
  EXPECT_EQ(asker->answers, (std::vector<bool>{true, false}));

  // A new popup at the same place: the false from the last frame must not carry over into this
  // one.
  s.popup = UiTest::MakeElement("Popup", s.top, {0, 0}, {100, 100}, {100, 100});
  asker->answers.clear();
  World::Get().RunFrame(0.02f);
  EXPECT_EQ(asker->answers, (std::vector<bool>{true, true}));
}
