#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "content/Tuning.h"
#include "engine/core/Log.h"
#include "game/gameplay/JumpModel.h"

namespace {
// Points LEAPLING_TUNING at a file with the given text for the life of the object.
struct TuningFile {
  std::string path;
  explicit TuningFile(const std::string& text) {
    // One file per process: ctest runs the tests of this program side by side.
    path = ::testing::TempDir() + "leapling-tuning-" + std::to_string(getpid()) + ".json";
    std::ofstream(path) << text;
    setenv("LEAPLING_TUNING", path.c_str(), 1);
    content::Tuning::Reload();
  }
  ~TuningFile() {
    unsetenv("LEAPLING_TUNING");
    std::remove(path.c_str());
    content::Tuning::Reload();
  }
};
}  // namespace

TEST(Tuning, BuiltInValuesAreWhatTheRunNeeds) {
  // The radii must nest and the longest charge must carry past the farthest platform (8.75 units).
  EXPECT_GT(content::Tuning::Float("ground._minDistance"), content::Tuning::Float("ground._distance"));
  EXPECT_GT(content::Tuning::Float("ground._distance"), 0);
  EXPECT_EQ(content::Tuning::Colours("look.platforms").empty(), false);

  JumpModel::Params p;
  p.jumpForce = content::Tuning::Float("player._jumpForce");
  p.upForce = content::Tuning::Float("player._upForce");
  p.extraGravity = content::Tuning::Float("player._g");
  p.gravity = -content::Tuning::Float("world.gravity");
  p.mass = content::Tuning::Float("player.mass");
  p.maxTimer = content::Tuning::Float("player._maxTimer");
  EXPECT_GT(JumpModel::MaxDistance(p), 8.75f + content::Tuning::Float("ground.size") / 2);
  EXPECT_LT(JumpModel::MinDistance(p), 1.0f) << "a short hop stays on the platform";
  // The nearest platform needs a charge well inside the range, so there is room to aim.
  const float nearest = JumpModel::ChargeForDistance(p, 6.25f);
  EXPECT_GT(nearest, 0.6f);
  EXPECT_LT(nearest, p.maxTimer * 0.8f);
}

TEST(Tuning, AnotherFileOverridesAndItsBadValuesFallBackWithALogLine) {
  const float builtInRadius = content::Tuning::Float("ground._distance");
  eng::LogCapture log;
  TuningFile file(R"({"ground": {"_distance": 0.9, "_minDistance": "wide"}, "look": {"sky": "blue"}})");
  EXPECT_FLOAT_EQ(content::Tuning::Float("ground._distance"), 0.9f);
  content::Tuning::Float("ground._minDistance");
  EXPECT_TRUE(log.Contains("ground._minDistance is malformed"));
  EXPECT_GT(content::Tuning::Float("ground._minDistance"), builtInRadius) << "the built-in value is used";
  content::Tuning::Colour("look.sky");
  EXPECT_TRUE(log.Contains("look.sky is malformed"));
  // A key the file leaves out comes from the built-in file without complaint.
  EXPECT_GT(content::Tuning::Float("player._jumpForce"), 0);
}

TEST(Tuning, AnUnreadableFileKeepsEveryBuiltInValue) {
  const float force = content::Tuning::Float("player._jumpForce");
  eng::LogCapture log;
  TuningFile file("{ not json");
  EXPECT_TRUE(log.Contains("is not usable"));
  EXPECT_FLOAT_EQ(content::Tuning::Float("player._jumpForce"), force);
}
