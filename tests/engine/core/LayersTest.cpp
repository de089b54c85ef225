/*
 * Checks the table of layer names: which names the engine supplies, that a free layer takes a new
 * name and keeps it, and that a bad request is refused with a log message.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

using namespace eng;

TEST(Layers, TheEngineNamesItsOwnAndTheGameNamesTheRest) {
  EXPECT_EQ(layers::NameToLayer("Default"), layers::Default);
  EXPECT_EQ(layers::NameToLayer("UI"), layers::UI);
  EXPECT_EQ(layers::NameToLayer("Ignore Raycast"), layers::IgnoreRaycast);
  EXPECT_EQ(layers::NameToLayer("Player"), -1) << "the game's layers are not the engine's";
  EXPECT_EQ(layers::NameToLayer(""), -1) << "an unnamed layer is not found by an empty name";

  EXPECT_TRUE(layers::SetName(layers::FirstFree + 3, "Bullets"));
  EXPECT_EQ(layers::NameToLayer("Bullets"), layers::FirstFree + 3);
  EXPECT_EQ(layers::LayerToName(layers::FirstFree + 3), "Bullets");
  EXPECT_TRUE(layers::SetName(layers::FirstFree + 3, "Bullets")) << "naming again with the same name is fine";

  struct Case {
    int layer;
    const char* name;
  };
  // In turn: a layer the engine has named, one below the range, one past its end, an empty name,
  // and a name that layer FirstFree + 3 already took above.
  const Case refused[] = {{layers::UI, "Menus"}, {-1, "Below"}, {layers::Count, "Above"}, {layers::FirstFree, ""},
                          {layers::FirstFree + 4, "Bullets"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.layer);
    LogCapture log;
    EXPECT_FALSE(layers::SetName(c.layer, c.name));
    EXPECT_TRUE(log.Contains("cannot be named"));
  }
  EXPECT_EQ(layers::LayerToName(layers::UI), "UI");
  EXPECT_EQ(layers::LayerToName(layers::Count), "");
}
