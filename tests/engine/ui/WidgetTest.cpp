/*
 * Drives the UI widgets as a player would: a test injects a pointer state, runs a frame so that it
 * is sampled and the world reacts, then checks values, colours, events or layout. Injection has to
 * come before the frame that should see it, and press, move and release each get their own. Tests
 * that use the pointer create an event system. Those that only check layout or values can skip it
 * and force a canvas update where rectangles or positions are read. Positions follow from the
 * 540x960 screen: a centred element sits around (270, 480).
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using namespace eng;

namespace {
// Writes the pointer events it receives into a shared journal as "name.Event".
struct PointerRecorder : Component, IPointerEnterHandler, IPointerExitHandler, IEndDragHandler {
  // Points at a vector local to the running test. The test sets it back to null before that vector
  // dies, because components live on until TearDown; while it is null, events are dropped.
  static inline std::vector<std::string>* journal = nullptr;
  void Note(const char* what) {
    if (journal) journal->push_back(name() + "." + what);
  }
  void OnPointerEnter(const PointerEventData&) override { Note("Enter"); }
  void OnPointerExit(const PointerEventData&) override { Note("Exit"); }
  void OnEndDrag(const PointerEventData&) override { Note("EndDrag"); }
};
}  // namespace

TEST_F(UiTest, ButtonClicksThroughInjectedInput) {
  MakeEventSystem();
  auto* canvas = MakeCanvas();
  auto* go = MakeElement("Claim", canvas, {.5f, .5f}, {200, 80}, {0, 0});
  auto* label = MakeElement("Label", go, {.5f, .5f}, {200, 80}, {0, 0});
  (void)label;  // a child under the pointer: the click still reaches the button above it
  auto* button = go->AddComponent<Button>();
  std::vector<int> calls;
  // Each listener that completes leaves its own number, so the list shows both who ran and in
  // which order. The throwing one in the middle leaves nothing.
  button->onClick.AddListener([&] { calls.push_back(1); });
  button->onClick.AddListener([&] { throw std::runtime_error("handler fails"); });
  button->onClick.AddListener([&] { calls.push_back(3); });
  Frame();

  // The button is 200x80 around the centre, covering x 170 to 370 and y 440 to 520, so this point
  // is inside it and inside its label.
  Input::InjectPress({270, 480});
  Frame();
  EXPECT_EQ(button->currentState(), Selectable::State::Pressed);
  EXPECT_TRUE(calls.empty()) << "a click needs the release";
  Input::InjectRelease();
  Frame();
  EXPECT_EQ(calls, (std::vector<int>{1, 3})) << "a failing handler does not stop the others";

  // Pressed on the button, released elsewhere: no click.
  calls.clear();
  Input::InjectPress({270, 480});
  Frame();
  // Far outside the button. The move gets a frame of its own, so the pointer has already left when
  // the release arrives.
  Input::InjectMove({20, 20});
  Frame();
  Input::InjectRelease();
  Frame();
  EXPECT_TRUE(calls.empty());

  // Not interactable: no click, dimmed look.
  button->SetInteractable(false);
  Tap({270, 480});
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(button->currentState(), Selectable::State::Disabled);
  // The look is checked on the Image that shares the button's object, since that is where the
  // state colour is applied.
  EXPECT_EQ(go->GetComponent<Image>()->tint(), button->colors().disabled);
  button->SetInteractable(true);
  Tap({270, 480});
  // The list was cleared above, so one working click adds exactly two entries, 1 and 3.
  EXPECT_EQ(calls.size(), 2u);

  // A CanvasGroup above withholds interaction from the whole panel.
  auto* group = canvas->AddComponent<CanvasGroup>();
  // The button's own flag is still true here, so the Disabled state checked below can only come
  // from the group on its ancestor.
  group->SetInteractable(false);
  Tap({270, 480});
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(button->currentState(), Selectable::State::Disabled);
}

// The panel covers x 70 to 470 and y 280 to 680, the icon inside it x 220 to 320 and y 430 to 530.
// The three points therefore hit the panel alone, both, and neither.
TEST_F(UiTest, PointerEnterAndExitFollowTheTopmostElement) {
  std::vector<std::string> journal;
  PointerRecorder::journal = &journal;
  MakeEventSystem();
  auto* canvas = MakeCanvas();
  auto* panel = MakeElement("Panel", canvas, {.5f, .5f}, {400, 400}, {0, 0});
  auto* icon = MakeElement("Icon", panel, {.5f, .5f}, {100, 100}, {0, 0});
  panel->AddComponent<PointerRecorder>();
  icon->AddComponent<PointerRecorder>();

  Input::InjectMove({270, 600});  // on the panel only
  Frame();
  Input::InjectMove({270, 480});  // onto the icon: the panel is still under the pointer
  Frame();
  Input::InjectMove({10, 10});  // off both
  Frame();
  // Moving onto a child does not exit its parent, so no Panel.Exit appears between the two enters.
  // On leaving both at once, the child exits before the parent.
  EXPECT_EQ(journal, (std::vector<std::string>{"Panel.Enter", "Icon.Enter", "Icon.Exit", "Panel.Exit"}));
  PointerRecorder::journal = nullptr;
}

TEST_F(UiTest, SliderValueTable) {
  struct Case {
    const char* what;
    float min, max;
    bool whole;
    float set;
    float value, normalized;
  };
  // NaN fails every comparison, so plain clamping against the limits cannot be relied on to catch
  // it; the last row covers that.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"inside the range", 0, 100, false, 25, 25, 0.25f},
      {"below the minimum", 0, 100, false, -5, 0, 0},
      {"above the maximum", 0, 100, false, 250, 100, 1},
      {"offset range", 10, 20, false, 12.5f, 12.5f, 0.25f},
      {"whole numbers round", 0, 10, true, 3.6f, 4, 0.4f},
      {"empty range", 5, 5, false, 9, 5, 0},
      {"NaN keeps the old value", 0, 100, false, nan, 0, 0},
  };
  auto* canvas = MakeCanvas();
  for (const auto& c : cases) {
    // A new slider for each row keeps rows independent. It is also why the old value kept in the
    // NaN row is 0.
    auto* go = MakeElement("Slider", canvas, {.5f, .5f}, {200, 20}, {0, 0});
    auto* s = go->AddComponent<Slider>();
    s->SetMaxValue(c.max);
    s->SetMinValue(c.min);
    s->SetWholeNumbers(c.whole);
    // The limits and the rounding flag are in place before the value, so it is judged by this
    // row's range. For 12.5 in 10 to 20 the normalized value is 2.5 / 10 = 0.25; 3.6 rounds to 4
    // and gives 0.4. The empty range must give 0, not a division by zero.
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.value) << c.what;
    EXPECT_FLOAT_EQ(s->normalizedValue(), c.normalized) << c.what;
  }
}

TEST_F(UiTest, SliderNotifiesChangesAndDrivesItsFill) {
  MakeEventSystem();
  auto* canvas = MakeCanvas();
  auto* go = MakeElement("Progress", canvas, {.5f, .5f}, {200, 20}, {0, 0});
  auto* area = GameObject::Create("FillArea", &go->transform());
  // The area stretches over the whole bar and the fill over the area, so the fill's width is a
  // share of the bar's 200 units.
  area->AddComponent<RectTransform>()->Stretch();
  auto* fill = GameObject::Create("Fill", &area->transform());
  fill->AddComponent<RectTransform>()->Stretch();
  auto* s = go->AddComponent<Slider>();
  s->SetFillRect(RT(fill));
  s->SetMaxValue(100);
  std::vector<float> seen;
  s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

  s->SetValue(50);
  s->SetValue(50);  // unchanged: no notification
  s->SetValue(400);
  s->SetNormalizedValue(0.25f);
  // 400 is clamped to 100 before listeners hear of it, and a normalized 0.25 is reported as the
  // value 25.
  EXPECT_EQ(seen, (std::vector<float>{50, 100, 25}));
  // No frame has run since the value changed, so layout must be forced before the rectangle is
  // read. The bar starts at 270 - 100 = 170 and a quarter of 200 is 50.
  Canvas::ForceUpdateCanvases();
  ExpectRect(RT(fill)->GetWorldRect(), 170, 470, 50, 20, "fill at a quarter");

  // Pressing three quarters along the bar sets the value there.
  Input::InjectPress({170 + 150, 480});
  // 150 of 200 units along is 0.75, or 75 of 100. The value is checked while the pointer is still
  // down, so the press alone must set it.
  Frame();
  EXPECT_NEAR(s->value(), 75, 1e-3f);
  Input::InjectRelease();
  Frame();
  s->SetInteractable(false);
  // On a working slider this point would give 10 / 200 of the range, a value of 5, so an unchanged
  // 75 shows the tap was ignored.
  Tap({180, 480});
  EXPECT_NEAR(s->value(), 75, 1e-3f) << "a non-interactable slider ignores the pointer";
}

TEST_F(UiTest, ToggleFlipsShowsCheckmarkAndObeysGroup) {
  MakeEventSystem();
  auto* canvas = MakeCanvas();
  auto* groupObj = GameObject::Create("Group", &canvas->transform());
  auto* group = groupObj->AddComponent<ToggleGroup>();
  Toggle* toggles[2];
  Image* checks[2];
  for (int i = 0; i < 2; ++i) {
    // The offsets put the toggles' centres at x 170 and 370, the points tapped below. Each is 100
    // wide, so they do not overlap.
    auto* go = MakeElement("Toggle" + std::to_string(i), canvas, {.5f, .5f}, {100, 100}, {i == 0 ? -100.0f : 100.0f, 0});
    auto* check = MakeElement("Check", go, {.5f, .5f}, {50, 50}, {0, 0});
    checks[i] = check->GetComponent<Image>();
    toggles[i] = go->AddComponent<Toggle>();
    toggles[i]->SetGraphic(checks[i]);
  }
  std::vector<bool> changes;
  toggles[0]->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  // Nothing has been tapped yet: handing the graphic to a toggle that is off must already hide it.
  EXPECT_FALSE(checks[0]->enabled());

  Tap({170, 480});
  EXPECT_TRUE(toggles[0]->isOn());
  EXPECT_TRUE(checks[0]->enabled());
  Tap({170, 480});
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_FALSE(checks[0]->enabled());
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));

  // The group is joined only now, because the steps above need a toggle that can be switched off
  // by tapping it again.
  for (auto* t : toggles) t->SetGroup(group);
  toggles[0]->SetIsOn(true);
  Tap({370, 480});
  EXPECT_TRUE(toggles[1]->isOn());
  EXPECT_FALSE(toggles[0]->isOn()) << "turning one on turns the other off";
  // Without a group this second tap would switch the toggle off, as it did for the first one
  // above.
  Tap({370, 480});
  EXPECT_TRUE(toggles[1]->isOn()) << "the group keeps one on";
}

namespace {
// A 540-unit viewport (masked) over four full-width pages side by side.
struct PagedView {
  // The world owns all three objects; these pointers hold only until it is cleared. The button is
  // the one on page 0.
  ScrollRect* scroll;
  RectTransform* content;
  Button* pageButton;
};
PagedView BuildPages(GameObject* canvas) {
  auto* view = UiTest::MakeElement("MapList", canvas, {.5f, .5f}, {540, 400}, {0, 0});
  auto* content = GameObject::Create("Content", &view->transform());
  auto* crt = content->AddComponent<RectTransform>();
  // Both anchors sit on the left edge and span the full height, so the size delta gives the width
  // outright (4 * 540 = 2160) and a height delta of 0 means as tall as the view. With the pivot on
  // the left edge, position 0 lines page 0 up with the viewport.
  crt->SetAnchors({0, 0}, {0, 1});
  crt->SetPivot({0, 0.5f});
  crt->SetSizeDelta({4 * 540, 0});
  crt->SetAnchoredPosition({0, 0});
  Button* button = nullptr;
  for (int i = 0; i < 4; ++i) {
    auto* page = GameObject::Create("Page" + std::to_string(i), &content->transform());
    auto* prt = page->AddComponent<RectTransform>();
    prt->SetAnchors({0, 0}, {0, 1});
    prt->SetPivot({0, 0.5f});
    prt->SetSizeDelta({540, 0});
    prt->SetAnchoredPosition({540.0f * i, 0});
    page->AddComponent<Image>();
    if (i == 0) button = page->AddComponent<Button>();
  }
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->SetContent(crt);
  return {scroll, crt, button};
}
}  // namespace

TEST_F(UiTest, ScrollViewNormalisedPositionMatchesPages) {
  auto* canvas = MakeCanvas();
  PagedView v = BuildPages(canvas);
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(v.scroll->horizontalNormalizedPosition(), 0, 1e-5f);
  for (int page = 0; page < 4; ++page) {
    // The content can travel 2160 - 540 = 1620 units, so a third of the range is exactly one page:
    // page 2 is 2/3, or x = -1080.
    float n = page / 3.0f;
    v.scroll->SetHorizontalNormalizedPosition(n);
    EXPECT_NEAR(v.scroll->horizontalNormalizedPosition(), n, 1e-5f) << page;
    // Page `page` now fills the viewport.
    EXPECT_NEAR(v.content->anchoredPosition().x, -540.0f * page, 1e-2f) << page;
  }
  // Set in code and left alone for a while, the position stays put (no drift from inertia).
  v.scroll->SetHorizontalNormalizedPosition(2 / 3.0f);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_NEAR(v.scroll->horizontalNormalizedPosition(), 2 / 3.0f, 1e-5f);
}

TEST_F(UiTest, ScrollViewDragEndsWithNotificationAndNoClick) {
  std::vector<std::string> journal;
  PointerRecorder::journal = &journal;
  MakeEventSystem();
  auto* canvas = MakeCanvas();
  PagedView v = BuildPages(canvas);
  v.scroll->gameObject()->AddComponent<PointerRecorder>();
  int ends = 0, clicks = 0;
  v.scroll->onEndDrag.AddListener([&](const PointerEventData&) { ++ends; });
  v.pageButton->onClick.AddListener([&] { ++clicks; });
  Frame();

  // Drag left by 300 px starting on the first page's button.
  Input::InjectPress({400, 480});
  Frame();
  // Six moves of 50 px, one per frame, take the pointer from 400 to 100.
  for (int x = 350; x >= 100; x -= 50) {
    Input::InjectMove({float(x), 480});
    Frame();
  }
  EXPECT_TRUE(v.scroll->isDragging());
  // The content follows the full distance from the press point, with nothing lost to the start of
  // the drag. Of the 1620 units of travel, 300 is about 0.185.
  EXPECT_NEAR(v.content->anchoredPosition().x, -300, 1e-2f);
  EXPECT_NEAR(v.scroll->horizontalNormalizedPosition(), 300 / 1620.0f, 1e-4f);
  Input::InjectRelease();
  Frame();
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(clicks, 0) << "dragging the view from a button does not click it";
  // The recorder also notes enter and exit events, so the journal is searched for the entry, not
  // compared as a whole.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "MapList.EndDrag"), journal.end())
      << "other components on the view get the end of the drag too";
  PointerRecorder::journal = nullptr;

  // Inertia carries the content on after release, and elastic bounds bring it back inside.
  float atRelease = v.scroll->horizontalNormalizedPosition();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_GT(v.scroll->horizontalNormalizedPosition(), atRelease);
  // Outside the range on purpose: -0.2 * 1620 asks for the content 324 units to the right of page
  // 0. The 100 frames give it 2 seconds to settle back.
  v.scroll->SetHorizontalNormalizedPosition(-0.2f);
  for (int i = 0; i < 100; ++i) Frame();
  EXPECT_NEAR(v.scroll->horizontalNormalizedPosition(), 0, 1e-3f);
}
