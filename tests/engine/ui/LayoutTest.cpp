/*
 * Checks how anchors, pivot, size, offset and scale turn into screen rectangles, mostly against a
 * 540 by 960 reference layout. The tests set a screen size, build elements under a canvas, bring
 * the layout up to date with a forced update or a frame, and compare world rects and positions.
 * Later tests change a parent, the screen or a world position and check that the next layout pass
 * agrees. The scale factor tests read the canvas directly and need no elements.
 */
#include <cmath>

#include "UiFixture.h"

using namespace eng;

namespace {
// One row of the table: the screen, the canvas's match setting, the element's RectTransform values
// and the rectangle they must give.
struct LayoutCase {
  const char* what;
  int screenW, screenH;
  float match;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPos;
  Vector3 scale;
  Rect expected;  // screen pixels, lower-left origin
};
}  // namespace

TEST_F(UiTest, LayoutTableGivesScreenRects) {
  // Worked row, upper-right: the anchor is (540, 960), the offset puts the pivot at (530, 940),
  // and with the pivot at the rect's own upper-right corner the rect starts at (430, 890). With
  // stretched anchors sizeDelta is added to the anchored span: 540 - 40 by 960 - 60 gives 500 by
  // 900. Match 0 scales by width, 1080 / 540 = 2, and match 1 by height, 960 / 960 = 1.
  const LayoutCase cases[] = {
      {"centred at reference size", 540, 960, 0, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}, {1, 1, 1}, {220, 455, 100, 50}},
      {"lower-left anchor and pivot", 540, 960, 0, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {1, 1, 1}, {10, 20, 100, 50}},
      {"upper-right anchor, pivot at its corner", 540, 960, 0, {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}, {1, 1, 1}, {430, 890, 100, 50}},
      {"stretch with insets", 540, 960, 0, {0, 0}, {1, 1}, {.5f, .5f}, {-40, -60}, {0, 0}, {1, 1, 1}, {20, 30, 500, 900}},
      {"stretch across the top band", 540, 960, 0, {0, 1}, {1, 1}, {.5f, 1}, {0, 100}, {0, 0}, {1, 1, 1}, {0, 860, 540, 100}},
      {"local scale grows about the pivot", 540, 960, 0, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0}, {2, 2, 1}, {170, 430, 200, 100}},
      {"double screen, match width: scale 2", 1080, 1920, 0, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {1, 1, 1}, {20, 40, 200, 100}},
      {"wide screen, match width: scale 2", 1080, 960, 0, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {1, 1, 1}, {20, 40, 200, 100}},
      {"wide screen, match height: scale 1", 1080, 960, 1, {1, 0}, {1, 0}, {1, 0}, {100, 50}, {0, 0}, {1, 1, 1}, {980, 0, 100, 50}},
      {"stretch at scale 2 fills the screen", 1080, 1920, 0, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {1, 1, 1}, {0, 0, 1080, 1920}},
  };
  for (const auto& c : cases) {
    // Clears the previous row's canvas, so a row starts from an empty world at its own screen
    // size.
    World::Get().DestroyAll();
    Screen::SetSize(c.screenW, c.screenH);
    auto* canvas = MakeCanvas();
    canvas->GetComponent<Canvas>()->SetMatchWidthOrHeight(c.match);
    auto* go = GameObject::Create("E", &canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchoredPos);
    rt->SetLocalScale(c.scale);
    // Lays out at once, without running a frame.
    Canvas::ForceUpdateCanvases();
    ExpectRect(rt->GetWorldRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height, c.what);
    // The world position is the pivot's screen point.
    Rect e = c.expected;
    EXPECT_NEAR(go->transform().position().x, e.x + e.width * c.pivot.x, 1e-3f) << c.what;
    EXPECT_NEAR(go->transform().position().y, e.y + e.height * c.pivot.y, 1e-3f) << c.what;
  }
}

TEST_F(UiTest, BlendedMatchUsesGeometricMean) {
  Screen::SetSize(1080, 960);  // width ratio 2, height ratio 1
  auto* canvas = MakeCanvas();
  canvas->GetComponent<Canvas>()->SetMatchWidthOrHeight(0.5f);
  // 2^0.5 * 1^0.5 is about 1.414; a plain average of the two ratios would give 1.5.
  EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), std::sqrt(2.0f), 1e-5f);
}

TEST_F(UiTest, ChildFollowsParentResizeAndScreenChange) {
  auto* canvas = MakeCanvas();
  auto* panel = MakeElement("Panel", canvas, {.5f, .5f}, {200, 200}, {0, 0});
  // A badge pinned 10 units inside the panel's upper-right corner.
  auto* badge = MakeElement("Badge", panel, {1, 1}, {20, 20}, {-10, -10});
  Canvas::ForceUpdateCanvases();
  // The panel's upper-right corner is (370, 580), so the badge's centre is (360, 570) and its rect
  // starts 10 lower on both axes.
  ExpectRect(RT(badge)->GetWorldRect(), 350, 560, 20, 20, "before");

  RT(panel)->SetSizeDelta({300, 300});
  Frame();
  // The panel grows about its centre, moving the corner by 50 to (420, 630), and the badge moves
  // with it at its old size.
  ExpectRect(RT(badge)->GetWorldRect(), 400, 610, 20, 20, "after the panel grew");

  Screen::SetSize(1080, 1920);
  Frame();
  // At scale 2 the corner is (540 + 300, 960 + 300), the inset becomes 20 and the badge 40 wide,
  // so its rect starts at (820 - 20, 1240 - 20).
  ExpectRect(RT(badge)->GetWorldRect(), 800, 1220, 40, 40, "after the screen doubled");
}

TEST_F(UiTest, DirectMovesWinAndBecomeTheAnchoredPosition) {
  auto* canvas = MakeCanvas();
  auto* target = MakeElement("Target", canvas, {0, 1}, {80, 80}, {100, -100});
  auto* coin = MakeElement("Coin", canvas, {.5f, .5f}, {40, 40}, {0, 0});
  Canvas::ForceUpdateCanvases();

  // A flying coin: placed at a screen point and tweened there by world position.
  coin->transform().SetPosition({123, 456, 0});
  Frame();
  EXPECT_NEAR(coin->transform().position().x, 123, 1e-3f);
  EXPECT_NEAR(coin->transform().position().y, 456, 1e-3f);
  // The new position is stored back as an offset from the anchor at x 270. Were it not, the layout
  // in this frame would pull the coin back to the centre.
  EXPECT_NEAR(RT(coin)->anchoredPosition().x, 123 - 270, 1e-3f);

  // Re-parented under the target keeping its world position, then moved: both survive layout.
  coin->transform().SetParent(&target->transform(), true);
  Frame();
  EXPECT_NEAR(coin->transform().position().x, 123, 1e-3f);
  coin->transform().SetPosition(target->transform().position());
  Frame();
  EXPECT_NEAR(coin->transform().position().x, 100, 1e-3f);
  // The target hangs 100 below the top edge: 960 - 100 = 860.
  EXPECT_NEAR(coin->transform().position().y, 860, 1e-3f);

  // The game's readable scale is the local scale; a pulse does not move the element.
  RT(target)->SetLocalScale({1.5f, 1.5f, 1});
  Frame();
  EXPECT_NEAR(target->transform().position().x, 100, 1e-3f);
  // 80 * 1.5 = 120, spread evenly about the unmoved centre (100, 860).
  ExpectRect(RT(target)->GetWorldRect(), 40, 800, 120, 120, "scaled target");
}

TEST_F(UiTest, FitInsideKeepsTheWholeReferenceLayoutOnScreen) {
  struct Case {
    int w, h;
    float scale;
  };
  eng::GameObject* go = eng::GameObject::Create("Canvas");
  auto* canvas = go->AddComponent<eng::Canvas>();
  canvas->SetScaleMode(eng::Canvas::ScaleMode::FitInside);
  // The smaller of the two ratios wins, so neither side is cut off. For 800x1000 the width gives
  // 1.48 and the height 1000 / 960, about 1.04, so the height decides; for 540x2000 it is the
  // width.
  for (Case c : {Case{1080, 1920, 2.0f}, Case{800, 1000, 1000.0f / 960}, Case{540, 2000, 1.0f}, Case{270, 480, 0.5f}}) {
    eng::Screen::SetSize(c.w, c.h);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale) << c.w << "x" << c.h;
  }
}
