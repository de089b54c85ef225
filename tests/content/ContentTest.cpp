/*
 * Checks that RegisterLayers makes the names Player and Ground resolve to the content layer
 * constants.
 */
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/GameObject.h"

TEST(Content, NamesTheGamesLayers) {
  content::RegisterLayers();
  EXPECT_EQ(eng::layers::NameToLayer("Player"), content::kPlayerLayer);
  EXPECT_EQ(eng::layers::NameToLayer("Ground"), content::kGroundLayer);
}
