/*
 * Checks the input script language and its playback. Parse turns text into actions or an error
 * with a line number; Start plays them as World frames pass, feeding Input so that presses show up
 * as ordinary button state. Clicks need a locator that turns a path into a screen point, and a
 * click that finds nothing ends the script with a failure. Script, locator, input and clock are
 * process-wide, so the fixture sets up or clears them around each test.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

using namespace eng;

TEST(ScriptParse, ErrorsNameTheLineAndWhatIsWrong) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"press 10", "1: expected 'press X Y'"},
      {"# aim\n\nwait 1\npress 10 abc", "4: expected 'press X Y'"},
      {"wait", "1: expected 'wait SECONDS'"},
      {"wait -1", "1: expected 'wait SECONDS'"},
      {"wait nan", "1: expected 'wait SECONDS'"},
      {"wait 1,5", "1: expected 'wait SECONDS'"},
      {"hold 1 2", "1: expected 'hold X Y SECONDS'"},
      {"hold 1 2 3 4", "1: expected 'hold X Y SECONDS'"},
      {"release now", "1: expected 'release'"},
      {"wait 1\r\nclick  ", "2: expected 'click PATH'"},
      {"wait 1\n  jump 3", "2: unknown action 'jump' (expected wait, press, release, hold, click, key or pad)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<ScriptedInput::Action> out;
    std::string error;
    EXPECT_FALSE(ScriptedInput::Parse(c.text, out, error));
    EXPECT_EQ(error, c.error);
    // Nothing is handed out on an error, even if earlier lines such as "wait 1" were good.
    EXPECT_TRUE(out.empty());
  }
}

TEST(ScriptParse, ReadsEveryAction) {
  std::vector<ScriptedInput::Action> a;
  std::string error;
  ASSERT_TRUE(ScriptedInput::Parse("# title\r\n  wait 0.5\r\n\npress 10 20.5\nrelease\nhold 1 2 1e-1\n"
                                   "click Canvas/Start Menu/Play Button\n",
                                   a, error))
      << error;
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a[0].kind, ScriptedInput::Action::Wait);
  EXPECT_FLOAT_EQ(a[0].seconds, 0.5f);
  EXPECT_EQ(a[0].line, 2);
  EXPECT_EQ(a[1].point, Vector2(10, 20.5f));
  EXPECT_EQ(a[2].kind, ScriptedInput::Action::Release);
  EXPECT_FLOAT_EQ(a[3].seconds, 0.1f);
  // The path runs to the end of the line, so names may contain spaces.
  EXPECT_EQ(a[4].path, "Canvas/Start Menu/Play Button");
  EXPECT_EQ(a[4].line, 7);
}

namespace {
class ScriptTest : public ::testing::Test {
 public:
  void SetUp() override {
    World::Get().DestroyAll();
    Time::Reset();
    Screen::SetSize(540, 960);
    Input::Reset();
    Input::Install();  // before the script, as the app does: the script must still feed first
  }
  void TearDown() override {
    // Starting an empty script replaces one that a test left unfinished, so it cannot feed later
    // tests.
    ScriptedInput::Start({});
    ScriptedInput::SetLocator(nullptr);
    Input::Uninstall();
    Input::Reset();
    Time::Reset();
  }
  // Runs frames and notes, per frame, "D" down, "H" held, "U" up, "-" nothing.
  std::string Frames(int n, float dt) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      World::Get().RunFrame(dt);
      // Down and up are tested before held, because a button that just went down also counts as
      // held.
      out += Input::GetMouseButtonDown(0) ? "D" : Input::GetMouseButtonUp(0) ? "U" : Input::GetMouseButton(0) ? "H" : "-";
    }
    return out;
  }
  // ASSERT_TRUE returns from this helper alone, so after a parse failure the calling test goes on
  // with no new script started.
  void Run(const char* script) {
    std::vector<ScriptedInput::Action> actions;
    std::string error;
    ASSERT_TRUE(ScriptedInput::Parse(script, actions, error)) << error;
    ScriptedInput::Start(std::move(actions));
  }
};
}  // namespace

// Replays on unscaled game time: a time scale of 0 (a paused game) does not stop the script.
TEST_F(ScriptTest, ReplaysOnGameTimeWithFlippedCoordinates) {
  Time::SetTimeScale(0);
  // With frames of 0.05 s the fourth ends at 0.2 s and shows the release, the sixth starts the
  // hold and the ninth ends it. The last release finds nothing held and changes nothing.
  Run("press 100 200\nwait 0.2\nrelease\nwait 0.1\nhold 10 960 0.15\nrelease\n");
  EXPECT_EQ(Frames(1, 0.05f), "D");
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 760, 0));
  EXPECT_EQ(Frames(12, 0.05f), "HHU-DHHU----");  // release at 0.2 s, hold from 0.3 s to 0.45 s
  EXPECT_EQ(Input::mousePosition(), Vector3(10, 0, 0));
  EXPECT_TRUE(ScriptedInput::Finished());
  EXPECT_TRUE(ScriptedInput::Failure().empty());
}

TEST_F(ScriptTest, ClickPressesTheCentreOfAVisibleElementOrFailsTheRun) {
  ScriptedInput::SetLocator([](const std::string& path) -> std::optional<Vector2> {
    if (path == "Canvas/Play") return Vector2(270, 100);
    return std::nullopt;
  });
  Run("click Canvas/Play\nwait 0.5\nclick Canvas/Hidden\nwait 1\npress 1 1\n");
  LogCapture log;
  EXPECT_EQ(Frames(2, 0.05f), "DU");
  // The locator's point is used as it is, while the y of a scripted press is flipped.
  EXPECT_EQ(Input::mousePosition(), Vector3(270, 100, 0));
  EXPECT_TRUE(ScriptedInput::Failure().empty());
  // The waits add up to 1.5 s and the 32 frames run make 1.6 s, so the final press would have
  // shown up here had the script gone on.
  EXPECT_EQ(Frames(30, 0.05f), std::string(30, '-'));  // stopped at the failing click
  EXPECT_EQ(ScriptedInput::Failure(), "line 3: no visible UI element Canvas/Hidden");
  EXPECT_TRUE(ScriptedInput::Finished());
  EXPECT_TRUE(log.Contains("no visible UI element Canvas/Hidden"));

  // Without a locator every click fails.
  ScriptedInput::SetLocator(nullptr);
  Run("\nclick Canvas/Play");
  Frames(1, 0.05f);
  EXPECT_EQ(ScriptedInput::Failure(), "line 2: no visible UI element Canvas/Play");
}

TEST_F(ScriptTest, LoadFileReportsUnreadableAndMalformedFiles) {
  std::string error;
  EXPECT_FALSE(ScriptedInput::LoadFile("/nonexistent/input.txt", error));
  EXPECT_EQ(error, "cannot read /nonexistent/input.txt");

  std::string path = ::testing::TempDir() + "/leapling_script-" + std::to_string(getpid()) + ".txt";
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // LoadFile reads it.
  std::ofstream(path) << "wait 0.05\nhold 5 5\n";
  EXPECT_FALSE(ScriptedInput::LoadFile(path, error));
  EXPECT_EQ(error, "2: expected 'hold X Y SECONDS'");

  std::ofstream(path) << "wait 0.05\nhold 5 5 0.05\n";
  ASSERT_TRUE(ScriptedInput::LoadFile(path, error)) << error;
  // No Start call is needed, as LoadFile sets the script going. The 0.05 s wait is over within the
  // first frame, which already shows the press.
  EXPECT_EQ(Frames(4, 0.05f), "DU--");
  std::remove(path.c_str());
}
