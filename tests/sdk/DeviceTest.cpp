/*
 * Checks a device id kept in a file, an advertising id answered through the main thread queue, and
 * a clipboard held in memory. The service is static, so a folder set by one test would still be
 * set in the next; the fixture therefore resets it on teardown. Within a test, calling SetFolder
 * again stands for a new run of the game.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "sdk/Device.h"

namespace {

namespace fs = std::filesystem;

class DeviceTest : public ::testing::Test {
 public:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("leapling-device-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // Two data folders stand for two devices: the id must stay the same within one and differ
    // between them.
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
  }
  void TearDown() override {
    // Comes before the removal, so the static service is moved off this folder while it still
    // exists.
    sdk::Device::SetFolder("");
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(DeviceTest, DeviceIdIsMadeOnceAndKeptInTheDataFolder) {
  sdk::Device::SetFolder((dir / "a").string());
  const std::string first = sdk::Device::DeviceId();
  EXPECT_EQ(first.size(), 32u);
  sdk::Device::SetFolder((dir / "a").string());  // a later run reads the same file
  EXPECT_EQ(sdk::Device::DeviceId(), first);
  sdk::Device::SetFolder((dir / "b").string());
  EXPECT_NE(sdk::Device::DeviceId(), first);

  // A damaged file is replaced by a new id, with a log line, and that one is kept from then on.
  std::ofstream(dir / "a" / "device-id") << "not an id\n";
  // The capture starts before SetFolder, so the line is caught whether the file is read there or
  // at the first DeviceId call.
  eng::LogCapture log;
  sdk::Device::SetFolder((dir / "a").string());
  const std::string replaced = sdk::Device::DeviceId();
  EXPECT_EQ(replaced.size(), 32u);
  EXPECT_NE(replaced, first);
  EXPECT_TRUE(log.Contains("does not hold an id"));
  sdk::Device::SetFolder((dir / "a").string());
  EXPECT_EQ(sdk::Device::DeviceId(), replaced);
}

TEST_F(DeviceTest, AdvertisingIdArrivesLaterOnTheMainThreadQueue) {
  // Drops work queued by earlier tests, which the Drain below would otherwise run.
  eng::MainThreadQueue::Clear();
  sdk::Device::SetFolder((dir / "a").string());
  std::vector<std::string> answers;
  sdk::Device::RequestAdvertisingId([&](const std::string& id, bool, const std::string&) { answers.push_back(id); });
  sdk::Device::RequestAdvertisingId([&](const std::string& id, bool, const std::string&) { answers.push_back(id); });
  EXPECT_TRUE(answers.empty());  // never inside the request
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // The answers come at an unknown moment, so the queue is polled; the loop ends at two answers or
  // after 3 s, and the size check below turns a timeout into a failure.
  while (answers.size() < 2 && std::chrono::steady_clock::now() < until) {
    eng::MainThreadQueue::Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].size(), 32u);
  EXPECT_EQ(answers[0], answers[1]);
}

TEST_F(DeviceTest, HeadlessClipboardKeepsTheTextInMemory) {
  sdk::Device::SetClipboard("http://127.0.0.1:8765/get_ads?a=b c");
  EXPECT_EQ(sdk::Device::Clipboard(), "http://127.0.0.1:8765/get_ads?a=b c");
}

}  // namespace
