/*
 * Puts a save notice in front of three stores in turn, one in memory, one that cannot be opened
 * and one that works, and checks that its panel follows the store in use. A store is handed to
 * eng::Prefs by pointer, a frame lets the notice notice it, then panel, label and log are read.
 * The stores on disk live in a temporary folder that TearDown removes.
 */
#include "game/ui/SaveNotice.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "tests/game/core/GameFixture.h"

namespace fs = std::filesystem;

class SaveNoticeTest : public GameTest {
 public:
  void SetUp() override {
    GameTest::SetUp();
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/leapling-notice-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // The store in use is a local of the test body and is already destroyed here, so the pointer
    // is dropped before anything else runs.
    eng::Prefs::Use(nullptr);
    GameTest::TearDown();
    fs::remove_all(dir_);
  }
  SaveNotice* Make() {
    auto* root = eng::GameObject::Create("notice");
    auto* n = root->AddComponent<SaveNotice>();
    auto* panel = eng::GameObject::Create("panel", &root->transform());
    n->panel = panel;
    n->label = panel->AddComponent<eng::Text>();
    return n;
  }
  std::string dir_;
};

TEST_F(SaveNoticeTest, ShowsWhileTheStoreCannotSaveAndHidesWhenItCan) {
  SaveNotice* n = Make();
  Frames(2);
  EXPECT_FALSE(n->panel->activeSelf()) << "an in-memory store made on purpose is no fault";

  // A save below a file cannot even be opened: the session runs in memory, and the player is told so.
  std::ofstream(dir_ + "/file") << "not a folder";
  eng::LogCapture log;
  eng::KeyValueStore broken(dir_ + "/file/save.db");
  eng::Prefs::Use(&broken);
  Frames(1);
  ASSERT_TRUE(n->panel->activeSelf());
  EXPECT_EQ(n->label->text(), "Progress cannot be saved: " + broken.Problem());
  EXPECT_TRUE(log.Contains("save notice shown: \"Progress cannot be saved: the save cannot be reached"));

  Frames(50);
  EXPECT_TRUE(n->panel->activeSelf()) << "the notice lasts as long as the fault";

  eng::KeyValueStore good(dir_ + "/save.db");
  eng::Prefs::Use(&good);
  Frames(1);
  EXPECT_FALSE(n->panel->activeSelf());
  EXPECT_TRUE(log.Contains("save notice hidden"));
}
