#pragma once
// What the ad network tells about the ad behind a report: which network filled it and the show it
// belongs to. showId counts the shows of the process from 1, so two reports about one show carry the
// same number.
#include <cstdint>
#include <string>

namespace sdk {

struct AdCallbackInfo {
  std::string networkName;
  std::string adSourceId;
  uint64_t showId = 0;
};

}  // namespace sdk
