/*
 * Checks the tuning values at three levels: the defaults, the overrides read from a file or a
 * text, and the jump that results from them. A test usually writes JSON through TuningFile, which
 * makes Tuning reload, then compares snapshots taken by ActiveValues or feeds the values to
 * JumpModel through RunJump. Both Tuning and the LEAPLING_TUNING variable belong to the whole
 * process, so a test that changes them must undo that and reload before it ends. Snapshots of the
 * defaults must be taken while no override is active.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

#include "content/Tuning.h"
#include "engine/core/Log.h"
#include "game/gameplay/JumpModel.h"

using content::Tuning;

namespace {
// Points LEAPLING_TUNING at a file with the given text for the life of the object.
struct TuningFile {
  std::string path;
  // Only one of these may be alive at a time: a second would write to the same path, and whichever
  // died first would remove the file and the variable under the other.
  explicit TuningFile(const std::string& text) {
    // One file per process: ctest runs the tests of this program side by side.
    path = ::testing::TempDir() + "leapling-tuning-" + std::to_string(getpid()) + ".json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Reload opens the file.
    std::ofstream(path) << text;
    setenv("LEAPLING_TUNING", path.c_str(), 1);
    Tuning::Reload();
  }
  ~TuningFile() {
    // The variable must go before the reload, or Tuning would look for this file again and the
    // override would not end cleanly in the defaults.
    unsetenv("LEAPLING_TUNING");
    std::remove(path.c_str());
    Tuning::Reload();
  }
};

nlohmann::json DataFile() {
  // A file that is absent or malformed makes parse throw, which fails the calling test instead of
  // giving it an empty list.
  std::ifstream in(LEAPLING_TUNING_JSON);
  return nlohmann::json::parse(in);
}

// The leaves of the data file by dotted path: the kind of each tuning value, as the file writes it.
void Leaves(const nlohmann::json& j, const std::string& prefix, std::map<std::string, nlohmann::json>& out) {
  for (const auto& [k, v] : j.items()) {
    // Skipped at every depth, since these entries are notes and Tuning has no key for them.
    if (k == "_comment") continue;
    // Only objects are descended into. An array is a leaf as a whole, so {"look": {"platforms":
    // [...]}} gives the one key "look.platforms".
    if (v.is_object())
      Leaves(v, prefix + k + ".", out);
    else
      out[prefix + k] = v;
  }
}
std::map<std::string, nlohmann::json> DataLeaves() {
  std::map<std::string, nlohmann::json> out;
  Leaves(DataFile(), "", out);
  return out;
}

std::string Hex(const eng::Color& c) {
  char s[16];
  // Rounding, not truncation, brings a channel back to the byte it was made from: 0x10 is stored
  // as 16/255, and a result of 15.9999 still prints as 10. Alpha is left out of the text.
  std::snprintf(s, sizeof s, "0x%02X%02X%02X", unsigned(std::lround(c.r * 255)), unsigned(std::lround(c.g * 255)),
                unsigned(std::lround(c.b * 255)));
  return s;
}

// Every active value as text, read the way the data file writes its kind.
std::map<std::string, std::string> ActiveValues() {
  std::map<std::string, std::string> out;
  // The keys and kinds come from the data file, so a value known only to Tuning would not appear
  // here; the key comparison in TheDataFileListsExactlyTheBuiltInValues covers that.
  for (const auto& [key, shape] : DataLeaves()) {
    std::string text;
    if (shape.is_number()) {
      // The text has six decimals, so a difference smaller than that does not show in a comparison
      // of two snapshots.
      text = std::to_string(Tuning::Float(key));
    } else if (shape.is_string()) {
      text = Hex(Tuning::Colour(key));
    } else if (shape.is_array() && !shape.empty() && shape[0].is_number()) {
      const eng::Vector3 v = Tuning::Vec3(key);
      text = std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
    } else {
      // What remains is a list of colours. Each is followed by a space, so a change in the number
      // or order of colours changes the text too.
      for (const eng::Color& c : Tuning::Colours(key)) text += Hex(c) + " ";
    }
    out[key] = text;
  }
  return out;
}

JumpModel::Params RunJump() {
  JumpModel::Params p;
  p.jumpForce = Tuning::Float("player._jumpForce");
  p.upForce = Tuning::Float("player._upForce");
  p.extraGravity = Tuning::Float("player._g");
  // The tuned gravity is negative for downwards (9.81 is refused as out of range), so the sign is
  // turned here to give the model a positive strength.
  p.gravity = -Tuning::Float("world.gravity");
  p.mass = Tuning::Float("player.mass");
  p.maxTimer = Tuning::Float("player._maxTimer");
  return p;
}
}  // namespace

TEST(Tuning, BuiltInValuesAreWhatTheRunNeeds) {
  // The radii must nest and the longest charge must carry past the farthest platform (8.75 units).
  EXPECT_GT(Tuning::Float("ground._minDistance"), Tuning::Float("ground._distance"));
  // With the line above this gives 0 < _distance < _minDistance, so the inner radius is real and
  // lies strictly inside the outer one.
  EXPECT_GT(Tuning::Float("ground._distance"), 0);
  EXPECT_EQ(Tuning::Colours("look.platforms").empty(), false);

  const JumpModel::Params p = RunJump();
  // The 8.75 is measured between centres, so half a platform is added to reach the far edge. The
  // player must be able to overshoot, or holding to the end would always be a sound choice.
  EXPECT_GT(JumpModel::MaxDistance(p), 8.75f + Tuning::Float("ground.size") / 2);
  EXPECT_LT(JumpModel::MinDistance(p), 1.0f) << "a short hop stays on the platform";
  // The nearest platform needs a charge well inside the range, so there is room to aim.
  const float nearest = JumpModel::ChargeForDistance(p, 6.25f);
  EXPECT_GT(nearest, 0.6f);
  // At least a fifth of the charge time must lie beyond the nearest platform: with a maxTimer of
  // 2, its charge would have to fall between 0.6 and 1.6.
  EXPECT_LT(nearest, p.maxTimer * 0.8f);
}

TEST(Tuning, TheDataFileListsExactlyTheBuiltInValues) {
  // Taken before the TuningFile below exists; afterwards it would compare the file with itself.
  const std::map<std::string, std::string> builtIn = ActiveValues();
  std::vector<std::string> fileKeys;
  for (const auto& [key, v] : DataLeaves()) fileKeys.push_back(key);
  const std::vector<std::string_view> keys = Tuning::Keys();
  std::vector<std::string> tableKeys(keys.begin(), keys.end());
  // The file's keys come out of a std::map already in order, so only this side needs sorting.
  // Comparing whole vectors also catches a key listed twice in the table.
  std::sort(tableKeys.begin(), tableKeys.end());
  EXPECT_EQ(fileKeys, tableKeys);

  eng::LogCapture log;
  std::ifstream in(LEAPLING_TUNING_JSON);
  // The default-made iterator marks the end of the stream, so the whole data file is copied and
  // then loaded by the same route as an override.
  TuningFile file(std::string(std::istreambuf_iterator<char>(in), {}));
  EXPECT_EQ(ActiveValues(), builtIn);
  // Equal values alone prove too little: an entry that Tuning refused would keep its default and
  // still match. Hence no tuning line may appear but the one that reports the read; rfind with
  // position 0 accepts a match at the start only.
  for (const std::string& line : log.Lines()) {
    if (line.find("tuning") == std::string::npos) continue;
    EXPECT_EQ(line.rfind("tuning read from", 0), 0u) << line;
  }
}

TEST(Tuning, AnotherFileOverridesWhatItGetsRight) {
  // Good and bad values share the section "ground" on purpose: _distance must become 0.9 although
  // its neighbour _minDistance is text and is refused.
  TuningFile file(R"({"ground": {"_distance": 0.9, "_minDistance": "wide"}, "look": {"sky": "0x102030"},
                      "player": {"_jumpForce": 14}})");
  EXPECT_FLOAT_EQ(Tuning::Float("ground._distance"), 0.9f);
  EXPECT_FLOAT_EQ(Tuning::Float("player._jumpForce"), 14.0f) << "the end of a range is inside it";
  EXPECT_EQ(Hex(Tuning::Colour("look.sky")), "0x102030");
  // A key the file leaves out, or gets wrong, keeps its default.
  EXPECT_FLOAT_EQ(Tuning::Float("ground._minDistance"), 1.45f);
  EXPECT_FLOAT_EQ(Tuning::Float("player._upForce"), 1.0f);
}

TEST(Tuning, TheTextOfAFileReadsAsTheFileDoes) {
  const std::string text = R"({"ground": {"_distance": 0.9, "_minDistance": "wide"}, "look": {"sky": "0x102030"}})";
  std::map<std::string, std::string> fromFile;
  {
    // The inner scope ends the override before the defaults are taken below, because the
    // destructor reloads without the file.
    TuningFile file(text);
    fromFile = ActiveValues();
  }
  const std::map<std::string, std::string> defaults = ActiveValues();
  eng::LogCapture log;
  // This text sets a value that the next one leaves out. If a reload built on the values before
  // it, the force of 14 would survive and the snapshot would differ from fromFile.
  Tuning::ReloadFromText(R"({"player": {"_jumpForce": 14}})", "first");
  Tuning::ReloadFromText(text, "second");
  EXPECT_EQ(ActiveValues(), fromFile) << "a value of the text before is not kept";
  EXPECT_TRUE(log.Contains("tuning value ground._minDistance is malformed"));
  EXPECT_TRUE(log.Contains("tuning read from second"));
  // A text that does not parse must also drop what "second" had set, so the result is the defaults
  // and not the last good values.
  Tuning::ReloadFromText("{ not json", "third");
  EXPECT_EQ(ActiveValues(), defaults);
  EXPECT_TRUE(log.Contains("tuning file third is not usable"));
  // Leaves the text source behind, so tests that run later in this process see the usual values.
  Tuning::Reload();
}

TEST(Tuning, ABadValueOrFileIsLoggedByKeyAndTheDefaultStays) {
  const std::map<std::string, std::string> defaults = ActiveValues();
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> logged;  // fragments of one log line
  };
  // The cases cover a value outside its range, a value of the wrong kind, an unknown key and a
  // file unusable as a whole. Size alone can move a number from one group to another: 1e39 fits a
  // double but not a float and is reported as out of range, while 1e400 fits neither and spoils
  // the whole file.
  const Case cases[] = {
      {"too large for a float", R"({"player": {"_jumpForce": 1e39}})", {"player._jumpForce = 1e+39 is outside [5.5, 14]"}},
      {"no charge time", R"({"player": {"_maxTimer": 0}})", {"player._maxTimer = 0 is outside"}},
      {"a huge gravity", R"({"world": {"gravity": -1e30}})", {"world.gravity = -1e+30 is outside"}},
      {"gravity upwards", R"({"world": {"gravity": 9.81}})", {"world.gravity = 9.81 is outside"}},
      {"a billion path points", R"({"aimLine": {"_pathPointCount": 1e9}})", {"aimLine._pathPointCount = ", "is outside"}},
      {"a fraction of a point", R"({"aimLine": {"_pathPointCount": 24.5}})", {"aimLine._pathPointCount is malformed"}},
      {"a negative radius", R"({"ground": {"_distance": -0.5}})", {"ground._distance = -0.5 is outside"}},
      {"no mass", R"({"player": {"mass": 0}})", {"player.mass = 0 is outside"}},
      {"text for a number", R"({"ground": {"_minDistance": "wide"}})", {"ground._minDistance is malformed"}},
      {"true for a number", R"({"camera": {"pitch": true}})", {"camera.pitch is malformed"}},
      {"an object for a number", R"({"player": {"_g": {"value": 1}}})", {"player._g is malformed"}},
      {"a colour name", R"({"look": {"sky": "blue"}})", {"look.sky is malformed"}},
      {"a short colour", R"({"look": {"floor": "0xFFF"}})", {"look.floor is malformed"}},
      {"two angles", R"({"look": {"lightEuler": [1, 2]}})", {"look.lightEuler is malformed"}},
      {"an angle too large", R"({"look": {"lightEuler": [1e39, 0, 0]}})", {"look.lightEuler = ", "is outside"}},
      {"no platform colours", R"({"look": {"platforms": []}})", {"look.platforms is malformed"}},
      {"a number among colours", R"({"look": {"platforms": ["0xFFFFFF", 3]}})", {"look.platforms is malformed"}},
      {"a misspelt key", R"({"ground": {"_distanse": 0.9}})", {"tuning key ground._distanse is unknown"}},
      {"a misspelt section", R"({"grund": {"_distance": 0.9}})", {"tuning key grund is unknown"}},
      {"a key at the wrong level", R"({"_jumpForce": 9})", {"tuning key _jumpForce is unknown"}},
      {"a section that is a number", R"({"ground": 3})", {"tuning section ground is not an object"}},
      {"a top-level array", R"([{"player": {"_jumpForce": 9}}])", {"is not one JSON object", "array"}},
      {"a top-level number", "5", {"is not one JSON object", "number"}},
      {"a top-level null", "null", {"is not one JSON object"}},
      {"a number beyond a double", R"({"player": {"_jumpForce": 1e400}})", {"is not usable"}},
      {"not JSON", "{ not json", {"is not usable"}},
      {"an empty file", "", {"is not usable"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::LogCapture log;
    {
      TuningFile file(c.file);
      // Every value is compared, not just the bad one, so a refused entry must not disturb any
      // other either.
      EXPECT_EQ(ActiveValues(), defaults);
    }
    bool found = false;
    for (const std::string& line : log.Lines()) {
      // All fragments must be in the same line. A case splits its message in two where the text
      // between is left open, as with the printed form of 1e9 path points.
      bool all = true;
      for (const std::string& f : c.logged) all = all && line.find(f) != std::string::npos;
      found = found || all;
    }
    EXPECT_TRUE(found) << "no line with \"" << c.logged[0] << "\"";
  }
}

TEST(Tuning, AFileThatCannotBeReadKeepsTheDefaults) {
  const float force = Tuning::Float("player._jumpForce");
  eng::LogCapture log;
  // The directory does not exist, so opening fails; this differs from the empty file above, which
  // opens but does not parse.
  setenv("LEAPLING_TUNING", "/nonexistent/leapling-tuning.json", 1);
  Tuning::Reload();
  // Unset before the checks, which read the values already loaded; the Reload at the end then runs
  // without the bad path.
  unsetenv("LEAPLING_TUNING");
  EXPECT_TRUE(log.Contains("is not usable"));
  EXPECT_FLOAT_EQ(Tuning::Float("player._jumpForce"), force);
  Tuning::Reload();
}

TEST(Tuning, EachEndOfTheJumpsRangesStillReachesEveryPlatform) {
  // Platforms stand 6.25 to 8.75 units apart (the win platform 5 or 7.5): with one value at either end of its
  // range and the others at their defaults, the longest charge carries past the far edge of the farthest one
  // and the shortest stays short of the nearest.
  const char* keys[] = {"player._maxTimer", "player._jumpForce", "player._g", "player._upForce", "player.mass", "world.gravity"};
  for (const char* key : keys) {
    const auto range = Tuning::RangeOf(key);
    // Stops the test for a key without a range, since the loop below dereferences it.
    ASSERT_TRUE(range) << key;
    for (double end : {range->min, range->max}) {
      const std::string k(key);
      // Cuts at the dot: "player._jumpForce" becomes section "player" and name "_jumpForce".
      const std::string section = k.substr(0, k.find('.')), name = k.substr(k.find('.') + 1);
      SCOPED_TRACE(k + " = " + std::to_string(end));
      eng::LogCapture log;
      // The nested braces build one object in another, for example {"player":{"_jumpForce":5.5}},
      // so all other values stay at their defaults.
      TuningFile file(nlohmann::json{{section, {{name, end}}}}.dump());
      // Shows that the end of the range was accepted. A refused value would leave the default in
      // place, and the checks below would pass without testing the end at all.
      EXPECT_FLOAT_EQ(Tuning::Float(key), float(end));
      const JumpModel::Params p = RunJump();
      EXPECT_GT(JumpModel::MaxDistance(p), 8.75f + Tuning::Float("ground.size") / 2);
      // The nearest possible platform is the win platform at 5 units; taking off half its size
      // gives its near edge, which the shortest hop must not reach.
      EXPECT_LT(JumpModel::MinDistance(p), 5.0f - Tuning::Float("ground.winSize") / 2);
      // Together with the next line this keeps the charges for 6.25 and 8.75 units strictly inside
      // what a player can hold, not clamped to an end.
      EXPECT_GT(JumpModel::ChargeForDistance(p, 6.25f), JumpModel::kMinCharge);
      EXPECT_LT(JumpModel::ChargeForDistance(p, 8.75f), p.maxTimer);
    }
  }
}
