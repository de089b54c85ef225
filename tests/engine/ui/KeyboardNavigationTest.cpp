/*
 * Drives the UI by injected keys, a pad button and taps, and checks which object the EventSystem
 * has selected and which callbacks ran. Every test builds its widgets first and runs a frame
 * before the first input. From then on a step depends on the focus left by the one before it, so
 * the order of the key presses matters.
 */
#include <string>

#include "UiFixture.h"
#include "engine/ui/BackAction.h"
#include "engine/ui/Button.h"

using namespace eng;

namespace {
// Holds the key for one frame and leaves it up for another, so press and release are seen apart
// and the same key can be pressed again right after.
void Key1(Key k) {
  Input::InjectKey(k, true);
  UiTest::Frame();
  Input::InjectKey(k, false);
  UiTest::Frame();
}
}  // namespace

TEST_F(UiTest, TabAndArrowsMoveTheFocusOverTheButtonsInFrontOnly) {
  auto* es = MakeEventSystem()->GetComponent<EventSystem>();
  auto* canvas = MakeCanvas();
  std::string clicks;
  auto button = [&](const char* name, Vector2 pos) {
    auto* b = MakeElement(name, canvas, {.5f, .5f}, {120, 60}, pos)->AddComponent<Button>();
    b->onClick.AddListener([&clicks, name] { clicks += name; });
    return b;
  };
  Button* a = button("A", {-100, 200});
  Button* b = button("B", {100, 200});
  Button* hidden = button("C", {0, -200});
  // Created after C at the same centre and larger than it, so it is drawn in front and covers the
  // whole button.
  MakeElement("Cover", canvas, {.5f, .5f}, {300, 200}, {0, -200});  // a panel in front of C
  Frame();

  std::string order;
  // From no focus the first Tab takes A, the second B, and the third wraps round to A. Were C
  // reachable, the string would be "ABC"; a "-" would mark a Tab that left nothing selected.
  for (int i = 0; i < 3; ++i) {
    Key1(Key::Tab);
    order += es->selected() ? es->selected()->name() : "-";
  }
  EXPECT_EQ(order, "ABA") << "C is covered and never takes the focus";
  EXPECT_EQ(a->currentState(), Selectable::State::Selected);
  Key1(Key::Right);
  EXPECT_EQ(es->selected(), b);
  Key1(Key::Down);
  EXPECT_EQ(es->selected(), b) << "nothing reachable below";
  (void)hidden;

  // Enter and space press the focused button and are not the finger meanwhile.
  Input::InjectKey(Key::Space, true);
  Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));
  Input::InjectKey(Key::Space, false);
  Frame();
  Key1(Key::Return);
  // One click from Space and one from Return, both on B because the focus has not moved since the
  // Right key.
  EXPECT_EQ(clicks, "BB");

  // The mouse takes over: the focus goes and space is the finger again.
  Tap({10, 10});
  EXPECT_EQ(es->selected(), nullptr);
  EXPECT_EQ(b->currentState(), Selectable::State::Normal);
  Input::InjectKey(Key::Space, true);
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(0));
}

TEST_F(UiTest, BackRunsTheLatestOpenPanelsActionThenTheScenes) {
  MakeEventSystem();
  auto* canvas = MakeCanvas();
  std::string backs;
  canvas->AddComponent<BackAction>()->onBack.AddListener([&] { backs += "ask;"; });
  auto* panel = MakeElement("Panel", canvas, {.5f, .5f}, {100, 100}, {0, 0});
  // Closed before its action is added, so that SetActive(true) further down is what makes it the
  // latest open panel.
  panel->SetActive(false);
  Handle<GameObject> panelHandle(panel);
  panel->AddComponent<BackAction>()->onBack.AddListener([&, panelHandle] {
    backs += "close;";
    panelHandle->SetActive(false);
  });
  Frame();
  panel->SetActive(true);
  Key1(Key::Escape);
  // The pad's East button is a back key like Escape. The panel closed itself on the first one, so
  // this one falls through to the canvas's action.
  Input::InjectPadButton(PadButton::East, true);
  Frame();
  EXPECT_EQ(backs, "close;ask;");
}

TEST_F(UiTest, APanelOpenedOverTheFocusTakesItAndGivesItBackWhenItCloses) {
  auto* es = MakeEventSystem()->GetComponent<EventSystem>();
  auto* canvas = MakeCanvas();
  auto* opener = MakeElement("Opener", canvas, {.5f, .5f}, {120, 60}, {0, 0})->AddComponent<Button>();
  GameObject* panel = MakeElement("Panel", canvas, {.5f, .5f}, {400, 400}, {0, 0});
  auto* close = MakeElement("Close", panel, {.5f, .5f}, {100, 50}, {0, 100})->AddComponent<Button>();
  close->onClick.AddListener([panel] { panel->SetActive(false); });
  GameObject* inner = MakeElement("Inner", panel, {.5f, .5f}, {300, 150}, {0, -80});
  auto* nested = MakeElement("Nested", inner, {.5f, .5f}, {100, 50}, {0, 0})->AddComponent<Button>();
  // Hidden before the first frame, which leaves the opener as the one button Tab can find.
  panel->SetActive(false);
  opener->onClick.AddListener([panel] { panel->SetActive(true); });
  Frame();

  Key1(Key::Tab);
  ASSERT_EQ(es->selected(), opener);
  Key1(Key::Return);
  Frame();
  EXPECT_EQ(es->selected(), close) << "the panel's first button, not nothing";
  Key1(Key::Down);
  EXPECT_EQ(es->selected(), nested);
  Key1(Key::Up);
  Key1(Key::Return);  // Close
  Frame();
  EXPECT_EQ(es->selected(), opener) << "back where the panel was opened from";

  // A mouse press ends the keyboard's turn: nothing is given back after it.
  Key1(Key::Return);
  Frame();
  ASSERT_EQ(es->selected(), close);
  // This point is outside the panel, which spans x 70 to 470 and y 280 to 680, so the tap presses
  // no button.
  Tap({10, 10});
  panel->SetActive(false);
  Frame();
  Frame();
  EXPECT_EQ(es->selected(), nullptr);
}
