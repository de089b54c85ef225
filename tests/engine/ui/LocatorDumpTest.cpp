/*
 * Checks the ways a script or tool sees the UI from outside: finding an element by path, clicking
 * it from a scripted input run, and dumping the scene as JSON. The locator gives the centre of a
 * visible element in screen pixels, and a scripted click names its target by the same kind of
 * path. The dump also lists inactive objects, which the locator does not find.
 */
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "UiFixture.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/SceneDump.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace eng;

TEST_F(UiTest, LocatorAnswersVisibleElementsOnly) {
  auto* canvas = MakeCanvas("Canvas");
  auto* panel = MakeElement("WinPanel", canvas, {.5f, 0}, {300, 200}, {0, 150});
  // Pinned to the panel's lower-right corner at (420, 50), so its centre is (360, 85).
  MakeElement("Claim", panel, {1, 0}, {100, 50}, {-60, 35});
  auto* hidden = MakeElement("GameOverPanel", canvas, {.5f, .5f}, {300, 200}, {0, 0});
  MakeElement("Retry", hidden, {.5f, .5f}, {100, 50}, {0, 0});
  // Retry stays active itself; its inactive parent is what hides it.
  hidden->SetActive(false);

  struct Case {
    const char* path;
    bool found;
    Vector2 centre;
  };
  // A path may start at the canvas or at an element below it. The centres are written as screen
  // anchor, then half the panel, then offset.
  const Case cases[] = {
      {"WinPanel/Claim", true, {270 + 150 - 60, 150 - 100 + 35}},
      {"Canvas/WinPanel/Claim", true, {270 + 150 - 60, 150 - 100 + 35}},
      {"WinPanel", true, {270, 150}},
      {"GameOverPanel/Retry", false, {}},
      {"WinPanel/Nothing", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    auto p = UiSystem::Locate(c.path);
    // Must be an ASSERT: the lines below dereference p whenever the row expects a hit.
    ASSERT_EQ(p.has_value(), c.found) << c.path;
    if (c.found) {
      EXPECT_NEAR(p->x, c.centre.x, 1e-3f) << c.path;
      EXPECT_NEAR(p->y, c.centre.y, 1e-3f) << c.path;
    }
  }
  hidden->SetActive(true);
  EXPECT_TRUE(UiSystem::Locate("GameOverPanel/Retry").has_value());
  canvas->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_FALSE(UiSystem::Locate("WinPanel/Claim").has_value()) << "a disabled canvas shows nothing";
}

TEST_F(UiTest, ScriptedClickReachesButtonThroughLocator) {
  MakeEventSystem();
  auto* canvas = MakeCanvas();
  auto* panel = MakeElement("WinPanel", canvas, {.5f, .5f}, {300, 300}, {0, 0});
  auto* claim = MakeElement("Claim", panel, {.5f, 0}, {120, 60}, {0, 40});
  int clicks = 0;
  claim->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  std::vector<ScriptedInput::Action> actions;
  std::string error;
  ASSERT_TRUE(ScriptedInput::Parse("wait 0.1\nclick WinPanel/Claim\nwait 0.1\n", actions, error)) << error;
  ScriptedInput::Start(std::move(actions));
  // The cap of 30 frames makes a script that never finishes fail the test instead of hanging it.
  // The three frames after it leave time for the click to be delivered.
  for (int i = 0; i < 30 && !ScriptedInput::Finished(); ++i) Frame();
  for (int i = 0; i < 3; ++i) Frame();
  // Tells a script that could not do its steps from a click that was sent but did not reach the
  // button.
  EXPECT_EQ(ScriptedInput::Failure(), "");
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SceneDumpWritesWidgetStateAsValidJson) {
  auto* canvas = MakeCanvas();
  auto* label = MakeElement("Label", canvas, {0, 0}, {100, 40}, {50, 20});
  // Quotes, a backslash, a newline, Chinese text and one stray byte that is not UTF-8.
  label->AddComponent<Text>()->SetText("say \"hi\"\\\n金币 \xff!");
  auto* slider = MakeElement("Progress", canvas, {.5f, .5f}, {200, 20}, {0, 0});
  auto* s = slider->AddComponent<Slider>();
  // The maximum goes first, so that 40 is within range when it is set.
  s->SetMaxValue(100);
  s->SetValue(40);
  auto* toggle = MakeElement("Music", canvas, {.5f, .5f}, {50, 50}, {0, 100});
  toggle->AddComponent<Toggle>()->SetIsOn(true);
  auto* button = MakeElement("Buy", canvas, {.5f, .5f}, {50, 50}, {0, -100});
  button->AddComponent<Button>()->SetInteractable(false);
  button->SetTag("Shop");
  auto* lost = GameObject::Create("Lost");
  // NaN has no JSON form; the dump must write null in its place.
  lost->transform().SetPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
  auto* off = GameObject::Create("Off", &canvas->transform());
  off->SetActive(false);
  Canvas::ForceUpdateCanvases();

  std::string json = SceneDump::ToJson();
  // Quotes, backslash and newline come out escaped, the Chinese text as it is, and the stray byte
  // as U+FFFD, whose UTF-8 bytes are EF BF BD. Those bytes sit in an ordinary literal because a
  // raw string would not read the \x escapes.
  EXPECT_NE(json.find(R"("path": "Canvas/Label", "activeInHierarchy": true, "activeSelf": true, "tag": "Untagged", "layer": 5, "position": [50, 20, 0], "text": "say \"hi\"\\\n金币 )" "\xEF\xBF\xBD" R"(!")"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"("path": "Canvas/Progress")"), std::string::npos);
  EXPECT_NE(json.find(R"("value": 40, "interactable": true)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("isOn": true, "interactable": true)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("tag": "Shop")"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("interactable": false)"), std::string::npos) << json;
  EXPECT_NE(json.find(R"("position": [null, 0, 0])"), std::string::npos) << "NaN is not JSON";
  EXPECT_NE(json.find(R"("path": "Canvas/Off", "activeInHierarchy": false, "activeSelf": false)"), std::string::npos);

  // The process id keeps test runs going on at the same time from writing to one file.
  std::string path = ::testing::TempDir() + "ui_scene_dump-" + std::to_string(getpid()) + ".json";
  ASSERT_TRUE(SceneDump::Write(path));
  // Opened as binary so the bytes are compared without newline translation. Nothing changes the
  // scene between ToJson and Write, so both must give the same text.
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(), json);
  std::remove(path.c_str());
  // A file that cannot be opened is reported by the return value.
  EXPECT_FALSE(SceneDump::Write("/nonexistent-dir/dump.json"));
}
