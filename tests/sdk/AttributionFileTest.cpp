/*
 * Checks the event log from the outside: events go in through the static front or through a file
 * object of the test's own, and the tests read back events.jsonl or the captured log. SetFolder
 * comes before SendEvent because it decides where the lines land; called again on the same folder,
 * it must keep the lines already there. The last test needs no folder and looks only at the zone
 * offset of the time stamp.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "sdk/Attribution.h"
#include "sdk/AttributionFile.h"

namespace fs = std::filesystem;

namespace {
// Removes the folder but does not make it, so a test starts from a path that does not exist; the
// process id keeps test processes running side by side apart.
fs::path FreshDir(const char* name) {
  fs::path d = fs::temp_directory_path() / (std::string("leapling-sdk-") + name + "-" + std::to_string(getpid()));
  fs::remove_all(d);
  return d;
}
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}
}  // namespace

TEST(AttributionFileTest, EachEventIsOneValidJsonLineAppendedAcrossReopens) {
  const fs::path dir = FreshDir("events");
  sdk::Attribution::SetFolder(dir.string());  // the folder does not exist yet: it is made
  sdk::Attribution::SendEvent("Play", {{"Play", ""}});
  sdk::Attribution::SendEvent("Win", {{"Win", "3"}});
  sdk::Attribution::SetFolder(dir.string());  // a new session appends
  // Written unescaped, the newline alone would split this event in two and turn the 3 expected
  // lines into 4.
  const std::string awkward = "Buy_Model:\"Quote\" back\\slash\nnew line \x01 蓝色";
  sdk::Attribution::SendEvent(awkward, {{awkward, "v\tx"}, {"second", ""}});

  const auto lines = Lines(dir / "events.jsonl");
  ASSERT_EQ(lines.size(), 3u);
  // Needs three digits of milliseconds and a signed offset such as +05:30; a trailing Z would not
  // match.
  const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)");
  std::vector<nlohmann::json> parsed;
  for (const std::string& l : lines) {
    SCOPED_TRACE(l);
    nlohmann::json j = nlohmann::json::parse(l);  // throws (and fails the test) on invalid JSON
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j.size(), 3u);
    EXPECT_TRUE(std::regex_match(j.at("time").get<std::string>(), iso));
    parsed.push_back(j);
  }
  EXPECT_EQ(parsed[0]["event"], "Play");
  EXPECT_EQ(parsed[0]["params"], (nlohmann::json{{"Play", ""}}));
  EXPECT_EQ(parsed[1]["params"], (nlohmann::json{{"Win", "3"}}));
  EXPECT_EQ(parsed[2]["event"], awkward);
  EXPECT_EQ(parsed[2]["params"][awkward], "v\tx");
  EXPECT_EQ(parsed[2]["params"]["second"], "");
  fs::remove_all(dir);
}

TEST(AttributionFileTest, AnUnusableFolderIsLoggedOnceAndNothingBreaks) {
  // A plain file where the folder should be: no folder can be made under it, not even by root.
  const fs::path blocker = FreshDir("blocker");
  std::ofstream(blocker) << "x";
  sdk::AttributionFile file;
  file.SetFolder((blocker / "data").string());
  eng::LogCapture log;
  for (int i = 0; i < 3; ++i) file.SendEvent("Play", {{"Play", ""}});
  int errors = 0;
  // Adds 1 for each captured line that names attribution, so three failed sends logging one line
  // each would give 3.
  for (const auto& l : log.Lines()) errors += l.find("attribution") != std::string::npos;
  EXPECT_EQ(errors, 1);
  fs::remove_all(blocker);
}

TEST(AttributionFileTest, LocalTimeCarriesTheOffsetOfTheLocalZone) {
  setenv("TZ", "Asia/Kolkata", 1);  // +05:30 all year, no daylight saving
  tzset();
  const std::string t = sdk::AttributionFile::LocalTimeIso8601();
  // Unset before the checks, so neither the skip nor a failure carries this zone into later tests.
  unsetenv("TZ");
  tzset();
  if (!fs::exists("/usr/share/zoneinfo/Asia/Kolkata")) GTEST_SKIP() << "no zone data";
  EXPECT_EQ(t.substr(t.size() - 6), "+05:30");
}
