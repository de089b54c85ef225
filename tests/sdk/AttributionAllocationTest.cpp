// The event path of a running game: views into a reused line, the file opened with its folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sdk/Attribution.h"
#include "tests/support/AllocationCounter.h"

namespace fs = std::filesystem;

TEST(AttributionAllocationTest, EventsAsViewsWriteTheSameLinesAndAllocateNothing) {
  const fs::path dir = fs::temp_directory_path() / ("leapling-sdk-views-" + std::to_string(getpid()));
  fs::remove_all(dir);
  sdk::Attribution::SetFolder(dir.string());

  const std::string awkward = "Buy_Model:\"Quote\" back\\slash\nnew line \x01 蓝色";
  const sdk::EventParam win[] = {{"Win", "3"}};
  const sdk::EventParam two[] = {{awkward, "v\tx"}, {"second", ""}};
  const long before = g_allocations.load();
  sdk::Attribution::SendEvent("Win", win);  // the first event after start-up included
  sdk::Attribution::SendEvent(awkward, two);
  EXPECT_EQ(g_allocations.load() - before, 0);
  sdk::Attribution::SendEvent("Win", {{"Win", "3"}});
  sdk::Attribution::SendEvent(awkward, {{awkward, "v\tx"}, {"second", ""}});

  // Byte for byte the lines of the map form, but for the time.
  std::ifstream in(dir / "events.jsonl");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    const size_t at = l.rfind("\"time\": \"");
    if (at != std::string::npos) l = l.substr(0, at) + "\"time\": T}";
    lines.push_back(l);
  }
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "{\"event\": \"Win\", \"params\": {\"Win\": \"3\"}, \"time\": T}");
  EXPECT_EQ(lines[0], lines[2]);
  EXPECT_EQ(lines[1], lines[3]);
  fs::remove_all(dir);
}
