// The launch scene sends the player to the saved theme map.
#include "SceneFixture.h"
#include "engine/core/Log.h"

class StartBlack : public SceneTest {};

TEST_F(StartBlack, GoesToTheSavedThemeMapOrToSciFiCity) {
  struct Case {
    const char* saved;  // nullptr: nothing saved
    const char* warning;
    // Used by the cases that name no scene: they must all end in the first map.
    const char* scene = "Sci-Fi City";
  };
  const Case cases[] = {
      {nullptr, ""},
      {"Sci-Fi City", ""},
      {"StartBlack", "saved map \"StartBlack\" is not a theme map; starting \"Sci-Fi City\""},
      {"", "saved map \"\" is not a theme map"},
      {"sci-fi city", "saved map \"sci-fi city\" is not a theme map"},
      {"Western", "", "Western"},
      {"Pirate Island", "", "Pirate Island"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved ? c.saved : "(nothing saved)");
    eng::Prefs::DeleteAll();
    // With nullptr the key stays absent, which is normal and silent; a saved "" is a wrong name
    // and must be warned about.
    if (c.saved) eng::Prefs::SetString("CurrentScene", c.saved);
    eng::LogCapture log;
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("StartBlack"));
    // Counted after the launch scene itself has loaded, so the one further load is the jump to the
    // map.
    const int loads = eng::SceneManager::LoadCount();
    Frames(30);
    EXPECT_EQ(eng::SceneManager::ActiveSceneName(), c.scene);
    EXPECT_EQ(eng::SceneManager::LoadCount(), loads + 1) << "one load, not one every frame";
    // An empty warning means that no message about the saved map may appear at all.
    if (*c.warning)
      EXPECT_TRUE(log.Contains(c.warning));
    else
      EXPECT_FALSE(log.Contains("saved map"));
  }
}
