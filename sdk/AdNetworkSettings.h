#pragma once
// How the simulated ad network behaves, read from ads.json in the data folder:
//   {"latency": 1.0, "fillRate": 1.0, "showFailRate": 0.0, "rewardReports": 1,
//    "interstitialSeconds": 5, "videoSeconds": 15, "autoClose": false, "seed": 1}
// Every key is optional. A missing file means the defaults; a file that is not a JSON object, or a value
// of the wrong type or out of range, is logged and that value (or the whole file) keeps its default.
// LEAPLING_ADS_AUTOCLOSE=1 (or 0) overrides autoClose. Headless runs always close ads themselves.
#include <cstdint>
#include <string>

namespace sdk {

struct AdNetworkSettings {
  float latency = 1.0f;             // seconds of unscaled game time from a load request to its report
  float fillRate = 1.0f;            // share of loads that fill, 0..1; the others fail with "no fill"
  float showFailRate = 0.0f;        // share of shows that fail to play, 0..1
  int rewardReports = 1;            // reward reports sent per finished video, 0..3 (real networks repeat)
  float interstitialSeconds = 5.0f; // countdown before the close button appears
  float videoSeconds = 15.0f;       // length of a rewarded video
  bool autoClose = false;           // an ad closes itself at the end of its countdown
  uint32_t seed = 1;                // the network's own random draws, apart from the game's

  // Reads path (which need not exist), then the environment.
  static AdNetworkSettings Load(const std::string& path);
  // Parses the text of a settings file; what fails is logged with source in the line.
  static AdNetworkSettings Parse(const std::string& text, const std::string& source);
};

}  // namespace sdk
