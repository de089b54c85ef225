/*
 * Builds the ad network's settings in layers: the struct's defaults, then the accepted values of
 * the JSON file, then the environment variable. Load reads the file and hands its text to Parse,
 * which goes through Read for the numbers. Bad input is logged and skipped, so one wrong value
 * does not discard the others.
 */
#include "sdk/AdNetworkSettings.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace sdk {
namespace {

template <class T>
void Read(const nlohmann::json& obj, const char* key, T& out, double lo, double hi, const std::string& source) {
  auto it = obj.find(key);
  if (it == obj.end()) return;
  // The type test comes first because get<double>() throws on a non-number such as a string. Both
  // bounds are accepted.
  if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi) {
    eng::Log::Warning("ads settings {}: \"{}\" must be a number from {} to {}; keeping {}", source, key, lo, hi, out);
    return;
  }
  // An integer field drops the fraction: rewardReports 2.7 becomes 2.
  out = static_cast<T>(it->get<double>());
}

}  // namespace

AdNetworkSettings AdNetworkSettings::Parse(const std::string& text, const std::string& source) {
  AdNetworkSettings s;
  // With exceptions turned off, malformed text yields a discarded value, which the next test
  // catches.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    eng::Log::Warning("ads settings {}: not a JSON object; the ad network uses its defaults", source);
    return s;
  }
  Read(doc, "latency", s.latency, 0, 60, source);
  Read(doc, "fillRate", s.fillRate, 0, 1, source);
  Read(doc, "showFailRate", s.showFailRate, 0, 1, source);
  Read(doc, "rewardReports", s.rewardReports, 0, 3, source);
  Read(doc, "interstitialSeconds", s.interstitialSeconds, 0.5, 60, source);
  Read(doc, "videoSeconds", s.videoSeconds, 0.5, 120, source);
  // The upper bound is the largest uint32_t, which keeps the cast in range.
  Read(doc, "seed", s.seed, 0, 4294967295.0, source);
  if (auto it = doc.find("autoClose"); it != doc.end()) {
    if (it->is_boolean()) {
      s.autoClose = it->get<bool>();
    } else {
      eng::Log::Warning("ads settings {}: \"autoClose\" must be true or false; keeping false", source);
    }
  }
  for (auto& [key, value] : doc.items()) {
    // A new setting must be listed here as well as read above, or it is applied and still reported
    // as unknown.
    static const char* known[] = {"latency", "fillRate", "showFailRate", "rewardReports", "interstitialSeconds",
                                  "videoSeconds", "autoClose", "seed"};
    bool found = false;
    for (const char* k : known) found = found || key == k;
    if (!found) eng::Log::Warning("ads settings {}: unknown key \"{}\" ignored", source, key);
  }
  return s;
}

AdNetworkSettings AdNetworkSettings::Load(const std::string& path) {
  AdNetworkSettings s;
  if (std::ifstream in{path}) {
    std::stringstream text;
    text << in.rdbuf();
    s = Parse(text.str(), path);
  }
  // Runs after the file and also when none could be opened; a file's true with the variable at 0
  // ends as false.
  if (const char* env = std::getenv("LEAPLING_ADS_AUTOCLOSE")) {
    const std::string v = env;
    if (v == "1" || v == "0") {
      s.autoClose = v == "1";
    } else {
      eng::Log::Warning("LEAPLING_ADS_AUTOCLOSE must be 1 or 0, not \"{}\"; ignored", v);
    }
  }
  return s;
}

}  // namespace sdk
