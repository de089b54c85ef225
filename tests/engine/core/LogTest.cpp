// The log: sinks that change the sink list while a line is delivered, the file's bytes and rotation,
// levels, and lines from several threads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

#include "tests/support/ReadFile.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

using testsupport::ReadFile;

// Gives each test a directory of its own and puts the shared log settings back afterwards. Level,
// file and standard error output belong to the whole process, so a setting left behind would
// change the tests that follow.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("leapling-log-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Log::SetStderr(false);
  }
  void TearDown() override {
    Log::OpenFile("");
    Log::SetStderr(true);
    Log::SetLevel(LogLevel::Info);
    // Some tests have already removed a sink themselves, so removal must accept an id that is
    // gone. The sinks hold references to locals of the finished test body and must not stay
    // registered.
    for (int id : ids_) Log::RemoveSink(id);
    fs::remove_all(dir_);
  }
  // Sinks call this too while a line is being delivered, so ids_ can grow in the middle of a
  // Log::Info call.
  int Add(Log::Sink s) {
    ids_.push_back(Log::AddSink(std::move(s)));
    return ids_.back();
  }
  fs::path dir_;
  std::vector<int> ids_;
};

TEST_F(LogTest, SinksThatChangeTheListWhileALineIsDeliveredAreSafe) {
  std::vector<std::string> seen;
  int self = 0;
  bool added = false;
  // Adds sinks on the first line: enough of them that the list must grow under the running sink.
  Add([&](LogLevel, std::string_view m) {
    seen.push_back("adder:" + std::string(m));
    if (added) return;
    added = true;
    // Of the 32 new sinks just the first writes to seen, so line two gains one entry from them.
    for (int i = 0; i < 32; ++i) Add([&seen, i](LogLevel, std::string_view m) {
        if (i == 0) seen.push_back("added:" + std::string(m));
      });
  });
  // The id is known once Add has returned, so the sink captures self by reference and reads it at
  // delivery.
  self = Add([&](LogLevel, std::string_view m) {
    seen.push_back("once:" + std::string(m));
    Log::RemoveSink(self);
  });
  int victim = 0;
  Add([&](LogLevel, std::string_view m) {
    seen.push_back("remover:" + std::string(m));
    Log::RemoveSink(victim);
  });
  // Registered after the remover, so it is dropped before its turn on line one. On line two the
  // remover passes the same id again, which must do nothing.
  victim = Add([&](LogLevel, std::string_view m) { seen.push_back("victim:" + std::string(m)); });
  Add([&](LogLevel, std::string_view m) { seen.push_back("last:" + std::string(m)); });

  Log::Info("one");
  Log::Info("two");
  // A sink added during a line gets the next one; one that removed itself still let the next sink see the
  // line; a sink removed by another during a line gets nothing more.
  EXPECT_EQ(seen, (std::vector<std::string>{"adder:one", "once:one", "remover:one", "last:one", "adder:two",
                                            "remover:two", "last:two", "added:two"}));
}

TEST_F(LogTest, ASinkThatLogsKeepsTheOuterLineIntact) {
  std::vector<std::string> seen;
  int depth = 0;
  Add([&](LogLevel, std::string_view m) {
    // Nest deeper than the reused buffers go.
    if (depth < 6) {
      ++depth;
      Log::Info("inner {} {}", depth, std::string(300, 'x').substr(0, 3));
      --depth;
    }
  });
  Add([&](LogLevel, std::string_view m) { seen.emplace_back(m); });
  Log::Info("outer {}", 1);
  // The first sink logs again before the second sink sees the current line, so the deepest line is
  // recorded first: inner 6, then inner 5 down to inner 1, then outer 1, seven in all.
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen.front(), "inner 6 xxx");
  EXPECT_EQ(seen.back(), "outer 1");
}

TEST_F(LogTest, FileHoldsTheSameLinesAsStandardErrorAtTheChosenLevel) {
  const fs::path file = dir_ / "leapling.log";
  const fs::path err = dir_ / "stderr";
  // Standard error goes to a file for the length of the test.
  std::fflush(stderr);
  // Keeps the real standard error so that it can be put back over descriptor 2 at the end.
  const int saved = dup(2);
  const int redirected = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(redirected, 0);
  dup2(redirected, 2);
  Log::SetStderr(true);
  Log::OpenFile(file.string());
  LogCapture capture;
  Log::Debug("hidden {}", 1);
  Log::Info("平台 {}", 7);
  Log::Warning("careful");
  Log::SetLevel(LogLevel::Debug);
  Log::Debug("shown {:.2f}", 0.5);
  Log::SetLevel(LogLevel::Error);
  Log::Warning("dropped");
  Log::Error("bad");
  Log::SetLevel(LogLevel::Off);
  Log::Error("silenced");
  Log::Write(LogLevel::Error, "silenced too");
  Log::OpenFile("");
  Log::SetStderr(false);
  // Flushed before descriptor 2 is switched back, or buffered text would miss the file that is
  // compared below.
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(redirected);
  // File and standard error carry the level prefix and a newline, while a sink gets the bare text.
  const std::string expected = "[info] 平台 7\n[warning] careful\n[debug] shown 0.50\n[error] bad\n";
  EXPECT_EQ(ReadFile(file), expected);
  EXPECT_EQ(ReadFile(err), expected);
  EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"平台 7", "careful", "shown 0.50", "bad"}));
}

// The file is read while the log is still writing to it, so the earlier info line must have been
// pushed out together with the warning.
TEST_F(LogTest, WarningsReachTheFileAtOnce) {
  const fs::path file = dir_ / "leapling.log";
  Log::OpenFile(file.string());
  Log::Info("kept for later");
  Log::Warning("now");
  // A killed process keeps every line up to its last warning.
  EXPECT_EQ(ReadFile(file), "[info] kept for later\n[warning] now\n");
}

TEST_F(LogTest, FileRotatesIntoOneOlderFile) {
  const fs::path file = dir_ / "leapling.log";
  { std::ofstream(file) << "[info] from an earlier run\n"; }
  Log::OpenFile(file.string());
  const std::string filler(100, 'a');
  // Each line is 109 bytes plus the digits of i, about 2.8 million bytes in total. Two files of at
  // most 1048576 bytes cannot hold that, so the file rotates more than once and the older file
  // gets replaced.
  for (int i = 0; i < 25000; ++i) Log::Info("{} {}", i, filler);
  Log::Info("the end");
  Log::OpenFile("");
  const fs::path older = dir_ / "leapling.1.log";
  ASSERT_TRUE(fs::exists(older));
  EXPECT_LE(fs::file_size(file), 1u << 20);
  EXPECT_LE(fs::file_size(older), 1u << 20);
  EXPECT_GT(fs::file_size(older), 1000000u);
  // Exactly the current and the older file: repeated rotation must not pile up numbered copies.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
  const std::string last = ReadFile(file);
  EXPECT_TRUE(last.ends_with("[info] the end\n"));
  EXPECT_EQ(last.front(), '[');  // rotation happens between lines
}

TEST_F(LogTest, UnopenableFileIsReportedAndTheLogGoesOn) {
  LogCapture capture;
  Log::OpenFile((dir_ / "missing" / "leapling.log").string());
  EXPECT_TRUE(capture.Contains("cannot open log file")) << ::testing::PrintToString(capture.Lines());
  EXPECT_TRUE(capture.Contains("No such file or directory"));
  Log::Info("still here");
  EXPECT_TRUE(capture.Contains("still here"));
}

TEST_F(LogTest, LinesFromSeveralThreadsArriveWhole) {
  const fs::path file = dir_ / "leapling.log";
  Log::OpenFile(file.string());
  LogCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 500; ++i) Log::Info("thread {} line {}", t, i);
    });
  for (auto& th : threads) th.join();
  Log::OpenFile("");
  EXPECT_EQ(capture.Lines().size(), 2000u);
  // At most 25 bytes a line, the 2000 lines stay near 50000 bytes, far below the rotation limit,
  // so one file holds them all.
  std::istringstream in(ReadFile(file));
  int lines = 0;
  for (std::string l; std::getline(in, l); ++lines) ASSERT_TRUE(l.starts_with("[info] thread ")) << l;
  EXPECT_EQ(lines, 2000);
}

}  // namespace
