// Command lines the game refuses (the executable exits with status 2 and the message).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"

using namespace eng;

namespace {

struct Parsed {
  bool ok = false;
  std::string error;
  AppOptions options;
};

// Builds the argument array as main would receive it, with the program name first. The pointers
// refer to the strings in the by-value copy, so they are taken only after the insertion, which may
// move the strings, and stay valid until the parser returns.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "leapling");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  Parsed p;
  bool help = false;
  p.ok = CommandLine().Parse(int(argv.size()), argv.data(), p.options, p.error, help);
  return p;
}

TEST(CommandLine, RefusesAbsurdValuesWithAMessage) {
  const std::string folder = std::filesystem::temp_directory_path().string();
  struct Case {
    std::vector<std::string> args;
    std::string message;  // a fragment of the error
  };
  // Several values look harmless once narrowed: 4294967296 wraps to 0 in 32 bits and 4294967360
  // wraps to 64, a permitted side, so the range must be checked on the full number. NaN fails
  // every ordered comparison, so a test for "too small or too large" alone would let it through,
  // and 1e39 is beyond the range of a float.
  const std::vector<Case> cases = {
      {{"--size", "64x4294967296"}, "sides from 64 to 8192 pixels, not '64x4294967296'"},
      {{"--size", "4294967360x64"}, "sides from 64 to 8192"},
      {{"--size", "8193x960"}, "sides from 64 to 8192"},
      {{"--size", "63x960"}, "sides from 64 to 8192"},
      {{"--size", "540x"}, "WIDTHxHEIGHT"},
      {{"--size", "540*960"}, "WIDTHxHEIGHT"},
      {{"--fixed-dt", "0.17"}, "--fixed-dt needs seconds from 0.0001 to 0.16, not '0.17'"},
      {{"--fixed-dt", "1e-30"}, "from 0.0001 to 0.16"},
      {{"--fixed-dt", "0"}, "from 0.0001 to 0.16"},
      {{"--fixed-dt", "nan"}, "from 0.0001 to 0.16"},
      {{"--fixed-dt", "1e39"}, "from 0.0001 to 0.16"},
      {{"--scene", ""}, "--scene needs a scene name, not an empty text"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--input-script", ""}, "--input-script needs a file"},
      {{"--input-script", folder}, "--input-script needs a file, not the folder '" + folder + "'"},
      {{"--screenshot", ""}, "--screenshot needs a file"},
      {{"--dump-scene", ""}, "--dump-scene needs a file"},
      {{"--frames", "-1"}, "--frames needs a whole number"},
      {{"--scene"}, "--scene needs a value"},
      {{"--bogus"}, "unknown option '--bogus'"},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    EXPECT_FALSE(p.ok) << ::testing::PrintToString(c.args);
    EXPECT_NE(p.error.find(c.message), std::string::npos) << ::testing::PrintToString(c.args) << " gave: " << p.error;
  }
}

TEST(CommandLine, AcceptsTheEndsOfEachRange) {
  Parsed p = Parse({"--size", "64x8192", "--fixed-dt", "0.16", "--scene", "Sci-Fi City"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.width, 64);
  EXPECT_EQ(p.options.height, 8192);
  EXPECT_FLOAT_EQ(p.options.fixedDt, 0.16f);
  EXPECT_TRUE(p.options.fixedDtGiven);
  p = Parse({"--size", "8192x64", "--fixed-dt", "0.0001"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.width, 8192);
}

}  // namespace
