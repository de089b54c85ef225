/*
 * Checks how settings are loaded, changed, written and located, and how the window is fitted to
 * the screen. Settings is one static store, so the fixture resets it around each test and gives it
 * a folder named after the process. Most tests write a JSON file or call a setter, load again and
 * compare values. The window tests need no display, as they pass screen areas in as plain numbers.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/app/App.h"
#include "engine/app/GameWindow.h"
#include "engine/app/Settings.h"
#include "engine/core/World.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {
class SettingsTest : public ::testing::Test {
 public:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("leapling-settings-" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id must not supply a settings file.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Settings::Reset();
  }
  void TearDown() override {
    Settings::Reset();
    fs::remove_all(dir_);
  }
  std::string File() const { return (dir_ / "settings.json").string(); }
  void Write(const std::string& text) const { std::ofstream(File(), std::ios::binary) << text; }
  fs::path dir_;
};
}  // namespace

TEST_F(SettingsTest, ChangesAreWrittenAtOnceAndComeBack) {
  Settings::Load(File());
  EXPECT_EQ(Settings::Values(), SettingsValues{});
  int calls = 0;
  Settings::AddListener([&](const SettingsValues&) { ++calls; });
  Settings::SetMusic(false);
  Settings::SetVibration(false);
  Settings::SetFullscreen(true);
  Settings::SetWindow(480, 853, 120, -20);
  Settings::SetMusic(false);  // no change: no write, no call
  // Four of the five calls change something: music, vibration, fullscreen and the window, whose
  // four numbers count as one change.
  EXPECT_EQ(calls, 4);
  const SettingsValues written = Settings::Values();

  // Clears the values in memory, so that what comes back can only have been read from the file.
  Settings::Reset();
  Settings::Load(File());
  EXPECT_EQ(Settings::Values(), written);
  EXPECT_FALSE(Settings::Values().music);
  EXPECT_TRUE(Settings::Values().soundEffects);
  EXPECT_EQ(Settings::Values().windowX, 120);
  EXPECT_EQ(Settings::Values().windowY, -20);
}

TEST_F(SettingsTest, BrokenFileIsSetAsideAndDefaultsUsed) {
  for (const char* text : {"{\"music\": fal", "[true, false]", "", "\x00\x01garbage"}) {
    // Emptying the folder each round keeps the count of set-aside files at one per text.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Write(text);
    // From the second round on, memory still holds soundEffects = false from the round before, so
    // Load has to put the defaults back itself.
    Settings::Load(File());
    EXPECT_EQ(Settings::Values(), SettingsValues{}) << text;
    EXPECT_FALSE(fs::exists(File())) << text;
    int asideCount = 0;
    for (auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("settings.json.broken-", 0) == 0) ++asideCount;
    EXPECT_EQ(asideCount, 1) << text;
    // The next change writes a good file again.
    Settings::SetSoundEffects(false);
    Settings::Load(File());
    EXPECT_FALSE(Settings::Values().soundEffects) << text;
  }
}

TEST_F(SettingsTest, ValueOfTheWrongKindKeepsItsDefaultOnly) {
  // Each value is judged alone: the text for music and the width of 5 fall back to their defaults,
  // while soundEffects and the window's x are kept. The file is still valid JSON, so it is not set
  // aside.
  Write(R"({"music": "off", "soundEffects": false, "window": {"width": 5, "height": 900, "x": 1, "y": 2}})");
  Settings::Load(File());
  EXPECT_TRUE(Settings::Values().music);
  EXPECT_FALSE(Settings::Values().soundEffects);
  EXPECT_EQ(Settings::Values().windowWidth, 0) << "a size below 64 is not a window";
  EXPECT_EQ(Settings::Values().windowX, 1);
  EXPECT_TRUE(fs::exists(File()));
  // A later change writes the file again: the place stays without the size it lacked.
  Settings::SetMusic(false);
  Settings::Load(File());
  EXPECT_EQ(Settings::Values().windowX, 1);
  EXPECT_EQ(Settings::Values().windowY, 2);
}

// The board server's address is set by hand in the file; changing a switch in the game must keep it.
TEST_F(SettingsTest, BoardAddressSurvivesAChangeOfASwitch) {
  Write(R"({"music": true, "boardUrl": "http://127.0.0.1:8370"})");
  Settings::Load(File());
  EXPECT_EQ(Settings::Values().boardUrl, "http://127.0.0.1:8370");
  Settings::SetMusic(false);
  Settings::Reset();
  Settings::Load(File());
  EXPECT_EQ(Settings::Values().boardUrl, "http://127.0.0.1:8370");
  // Memory still holds the address loaded above; loading the unusable value must clear it, not
  // leave the old one in place.
  Write(R"({"boardUrl": 8370})");
  Settings::Load(File());
  EXPECT_EQ(Settings::Values().boardUrl, "") << "a number is no address";
}

// A value that is not accepted falls back to the default instead of being rounded or clamped: 3
// samples become 0, and a shadow map of 8193 becomes 1024. Parse still returns true, and a bad
// entry does not affect its neighbour, as the 8 samples in the last row show.
TEST_F(SettingsTest, DrawingSettingsTakeOnlyWhatTheDriverCanDo) {
  struct Case {
    const char* text;
    int samples, shadowMap;
  } cases[] = {
      {R"({})", 0, 1024},
      {R"({"msaaSamples": 4, "shadowMapSize": 2048})", 4, 2048},
      {R"({"msaaSamples": 3, "shadowMapSize": 100})", 0, 1024},
      {R"({"msaaSamples": "4", "shadowMapSize": 1e12})", 0, 1024},
      {R"({"msaaSamples": 8, "shadowMapSize": 8193})", 8, 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SettingsValues v;
    ASSERT_TRUE(Settings::Parse(c.text, v));
    EXPECT_EQ(v.msaaSamples, c.samples);
    EXPECT_EQ(v.shadowMapSize, c.shadowMap);
    SettingsValues back;
    ASSERT_TRUE(Settings::Parse(Settings::Serialise(v), back));
    EXPECT_EQ(back, v);
  }
}

TEST_F(SettingsTest, FolderFollowsTheDataDirOptionElseXdgConfigHome) {
  // A given folder is used as it is; the other two places get a leapling subfolder.
  // XDG_CONFIG_HOME comes before HOME.
  EXPECT_EQ(Settings::PathFor("/tmp/d"), "/tmp/d/settings.json");
  ::setenv("XDG_CONFIG_HOME", "/x/config", 1);
  EXPECT_EQ(Settings::PathFor(""), "/x/config/leapling/settings.json");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", "/home/p", 1);
  EXPECT_EQ(Settings::PathFor(""), "/home/p/.config/leapling/settings.json");
}

// With no --data-dir the save and the log go to $XDG_DATA_HOME/leapling.
TEST_F(SettingsTest, DataFolderFollowsXdgDataHome) {
  ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  // With no --data-dir the run takes its folders from the environment. Both variables point into
  // the test's folder, so TearDown removes the save, the log and the settings.
  const char* argv[] = {"leapling", "--headless", "--frames", "2"};
  AppConfig config;
  EXPECT_EQ(App::Run(4, const_cast<char**>(argv), config), 0);
  EXPECT_EQ(App::DataDir(), (dir_ / "data" / "leapling").string());
  EXPECT_TRUE(fs::exists(dir_ / "data" / "leapling" / "save.db"));
  EXPECT_TRUE(fs::exists(dir_ / "data" / "leapling" / "leapling.log"));
  EXPECT_EQ(Settings::Path(), (dir_ / "config" / "leapling" / "settings.json").string());
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("XDG_CONFIG_HOME");
}

TEST(GameWindowTest, DefaultSizeFitsTheUsableArea) {
  struct Case {
    GameWindow::Area usable;
    int w, h;
  } cases[] = {
      {{0, 0, 1920, 1050}, 540, 960},  // fits: the reference size
      {{0, 0, 1366, 728}, 387, 688},   // a small laptop: scaled down, title bar included
      {{0, 0, 300, 2000}, 300, 533},   // narrow: the width bounds it
  };
  for (const Case& c : cases) {
    int w = 0, h = 0;
    // The height is limited first with the title bar taken off: 728 leaves 688, and 688 * 540 /
    // 960 = 387. In the narrow area the width decides: 300 * 960 / 540 = 533 after dropping the
    // fraction.
    GameWindow::FitSize(540, 960, c.usable, w, h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    EXPECT_LE(h + GameWindow::kTitleBar, c.usable.h);
  }
}

TEST(GameWindowTest, SavedPlaceOffEveryScreenIsCentred) {
  // The second screen spans x from 1920 to 3200, so 2000 lies on it and 5000 is off both. A
  // position that cannot be used comes back empty, not moved to the nearest edge.
  GameWindow::Area screens[] = {{0, 0, 1920, 1050}, {1920, 0, 1280, 1000}};
  int w = 540, h = 960;
  std::optional<int> x = 2000, y = 40;
  GameWindow::FitSaved(w, h, x, y, screens, 2);
  EXPECT_EQ(x, 2000) << "on the second screen";
  x = 5000, y = 40;
  GameWindow::FitSaved(w, h, x, y, screens, 2);
  EXPECT_FALSE(x.has_value()) << "the second screen is gone";
  w = 4000, h = 3000, x = 0, y = -500;
  // Only the first screen is passed here. An oversized window shrinks to its area, less the title
  // bar in height.
  GameWindow::FitSaved(w, h, x, y, screens, 1);
  EXPECT_EQ(w, 1920);
  EXPECT_EQ(h, 1050 - GameWindow::kTitleBar);
  EXPECT_FALSE(y.has_value()) << "a title bar above the screen cannot be reached";
}
