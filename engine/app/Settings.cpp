/*
 * Keeps the process's one set of player settings in memory, reads it from a JSON file and writes
 * it back on change. Load sets the path and the values; each setter then copies the old values,
 * edits the shared ones and passes the copy to Changed, which saves and calls the listeners if
 * anything differs. Serialise and Parse convert between text and values without touching that
 * shared state. There is no locking, so calls belong on one thread.
 */
#include "engine/app/Settings.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace eng {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

struct State {
  SettingsValues values;
  std::string path;
  std::vector<std::pair<int, std::function<void(const SettingsValues&)>>> listeners;
  // Reset does not restart this count, so an id from before a Reset cannot match a listener added
  // later.
  int nextId = 1;
};
State& S() {
  static State s;
  return s;
}

// Writes the whole text to a temporary file and renames it over the real one, so a failed write
// leaves the previous file as it was.
void Save() {
  State& s = S();
  // No path is set before Load or after Reset; changes then live in memory only.
  if (s.path.empty()) return;
  std::error_code ec;
  fs::create_directories(fs::path(s.path).parent_path(), ec);
  const std::string tmp = s.path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << Settings::Serialise(s.values);
    // Flushing pushes the buffered text out, so a full disk shows up here, before the rename. A
    // file that did not open fails this test too. The enclosing block closes the stream before the
    // file is renamed.
    if (!f.flush()) {
      Log::Error("settings: cannot write {}; the change lasts until the game closes", tmp);
      return;
    }
  }
  fs::rename(tmp, s.path, ec);
  if (ec) Log::Error("settings: cannot replace {}: {}; the change lasts until the game closes", s.path, ec.message());
}

// Saves before it notifies. A listener may call a setter, which runs a nested round of this
// function; listeners later in the outer round then see the newer values, as they get a reference
// to the shared ones.
void Changed(const SettingsValues& before) {
  State& s = S();
  if (s.values == before) return;
  Save();
  auto copy = s.listeners;  // a listener may add or remove listeners
  // The loop walks the copy, so a listener removed during the round is still called in it, and one
  // added waits for the next change.
  for (auto& [id, f] : copy) f(s.values);
}

// Moves a settings file that is not ours out of the way, never over an earlier one.
void SetAside(const std::string& path, const std::string& why) {
  std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
  std::string target = path + ".broken-" + stamp;
  std::error_code ec;
  // Two files set aside within the same second get the same stamp, so the second takes the suffix
  // "-2", the third "-3".
  for (int n = 2; fs::exists(target, ec); ++n) target = path + ".broken-" + stamp + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec)
    Log::Error("settings: {} {}; cannot move it aside ({}); using defaults", path, why, ec.message());
  else
    Log::Error("settings: {} {}; moved it aside as {} and using defaults", path, why, target);
}
}  // namespace

// Tries the option, then each environment variable in turn, counting an empty variable as unset.
// The last resort is relative to the working directory.
std::string Settings::PathFor(const std::string& dataDirOption) {
  if (!dataDirOption.empty()) return dataDirOption + "/settings.json";
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/leapling/settings.json";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.config/leapling/settings.json";
  return ".leapling/settings.json";
}

// The JSON object keeps its keys sorted, so equal values give equal text whatever the order of the
// assignments here.
std::string Settings::Serialise(const SettingsValues& v) {
  json j;
  j["soundEffects"] = v.soundEffects;
  j["music"] = v.music;
  j["vibration"] = v.vibration;
  j["fullscreen"] = v.fullscreen;
  j["msaaSamples"] = v.msaaSamples;
  j["shadowMapSize"] = v.shadowMapSize;
  // Size and place are kept apart: a file that gives a place without a usable size keeps its place.
  const bool size = v.windowWidth > 0 && v.windowHeight > 0, place = v.windowX && v.windowY;
  if (size || place) {
    json w;
    if (size) {
      w["width"] = v.windowWidth;
      w["height"] = v.windowHeight;
    }
    if (place) {
      w["x"] = *v.windowX;
      w["y"] = *v.windowY;
    }
    j["window"] = w;
  }
  if (!v.promoUrl.empty()) j["promoUrl"] = v.promoUrl;
  if (!v.boardUrl.empty()) j["boardUrl"] = v.boardUrl;
  return j.dump(2) + "\n";
}

// Resets `out` first, then overwrites field by field, so a missing or unusable key leaves its
// default. Only text that is not a JSON object makes it answer false.
bool Settings::Parse(const std::string& text, SettingsValues& out) {
  out = SettingsValues{};
  // The last argument turns exceptions off: bad text yields a discarded value, tested on the next
  // line.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  auto flag = [&](const char* key, bool& field) {
    if (!j.contains(key)) return;
    if (j[key].is_boolean())
      field = j[key].get<bool>();
    else
      Log::Warning("settings: \"{}\" should be true or false, not {}; using {}", key, j[key].dump(), field);
  };
  flag("soundEffects", out.soundEffects);
  flag("music", out.music);
  flag("vibration", out.vibration);
  flag("fullscreen", out.fullscreen);
  if (j.contains("boardUrl")) {
    if (j["boardUrl"].is_string())
      out.boardUrl = j["boardUrl"].get<std::string>();
    else
      Log::Warning("settings: \"boardUrl\" should be text, not {}; using none", j["boardUrl"].dump());
  }
  // Takes a JSON integer that passes `valid`; for msaaSamples, 3 fails the test, and 4.0 and "4"
  // are not integers, so the field keeps its default. The bounds are checked as long long before
  // the value is narrowed to int.
  auto whole = [&](const char* key, int& field, auto valid, const char* what) {
    if (!j.contains(key)) return;
    if (j[key].is_number_integer()) {
      long long v = j[key].get<long long>();
      if (v >= -(1LL << 30) && v <= (1LL << 30) && valid(int(v))) {
        field = int(v);
        return;
      }
    }
    Log::Warning("settings: \"{}\" should be {}, not {}; using {}", key, what, j[key].dump(), field);
  };
  whole("msaaSamples", out.msaaSamples, [](int v) { return v == 0 || v == 2 || v == 4 || v == 8; }, "0, 2, 4 or 8");
  whole("shadowMapSize", out.shadowMapSize, [](int v) { return v >= 256 && v <= 8192; }, "a whole number from 256 to 8192");
  if (j.contains("window")) {
    const json& w = j["window"];
    auto number = [&](const char* key, int lo, int hi) -> std::optional<int> {
      // Checks for the key first, because operator[] on a const json must not be given a missing
      // one.
      if (!w.is_object() || !w.contains(key)) return std::nullopt;
      if (w[key].is_number_integer()) {
        long long v = w[key].get<long long>();
        if (v >= lo && v <= hi) return int(v);
      }
      Log::Warning("settings: window \"{}\" should be a whole number from {} to {}, not {}; ignored", key, lo, hi,
                   w[key].dump());
      return std::nullopt;
    };
    auto width = number("width", 64, 16384), height = number("height", 64, 16384);
    // Width and height count only as a pair: 540 with a height of 20 stores neither, and the size
    // stays 0x0, meaning never saved. The position below follows the same rule.
    if (width && height) out.windowWidth = *width, out.windowHeight = *height;
    auto x = number("x", -32768, 32767), y = number("y", -32768, 32767);
    if (x && y) out.windowX = x, out.windowY = y;
  }
  if (j.contains("promoUrl")) {
    if (j["promoUrl"].is_string())
      out.promoUrl = j["promoUrl"].get<std::string>();
    else
      Log::Warning("settings: \"promoUrl\" should be text, not {}; ignored", j["promoUrl"].dump());
  }
  return true;
}

// Remembers the path before reading, so the first change creates a file that was missing.
// Listeners are not told about loaded values.
void Settings::Load(const std::string& path) {
  State& s = S();
  s.path = path;
  s.values = SettingsValues{};
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    Log::Info("settings: {} (not written yet; defaults)", path);
    return;
  }
  std::ifstream f(path, std::ios::binary);
  std::ostringstream text;
  text << f.rdbuf();
  // An empty file sets the fail bit on `text`, not on `f`, so it goes on to Parse, which rejects
  // it, and is set aside.
  if (!f) {
    Log::Error("settings: cannot read {}; using defaults", path);
    return;
  }
  SettingsValues v;
  if (!Parse(text.str(), v)) {
    SetAside(path, "is not a settings file");
    return;
  }
  s.values = v;
  Log::Info("settings: {}", path);
}

const std::string& Settings::Path() { return S().path; }
const SettingsValues& Settings::Values() { return S().values; }

// Like the setters below, copies all values first, because Changed finds out whether anything
// changed by comparing the whole struct.
void Settings::SetSoundEffects(bool on) {
  SettingsValues before = S().values;
  S().values.soundEffects = on;
  Changed(before);
}
void Settings::SetMusic(bool on) {
  SettingsValues before = S().values;
  S().values.music = on;
  Changed(before);
}
void Settings::SetVibration(bool on) {
  SettingsValues before = S().values;
  S().values.vibration = on;
  Changed(before);
}
void Settings::SetFullscreen(bool on) {
  SettingsValues before = S().values;
  S().values.fullscreen = on;
  Changed(before);
}
void Settings::SetWindow(int width, int height, std::optional<int> x, std::optional<int> y) {
  SettingsValues before = S().values;
  SettingsValues& v = S().values;
  v.windowWidth = width;
  v.windowHeight = height;
  // A position with one coordinate missing is dropped entirely, so x and y are both present or
  // both absent.
  v.windowX = x && y ? x : std::nullopt;
  v.windowY = x && y ? y : std::nullopt;
  Changed(before);
}

int Settings::AddListener(std::function<void(const SettingsValues&)> listener) {
  State& s = S();
  s.listeners.emplace_back(s.nextId, std::move(listener));
  return s.nextId++;
}
void Settings::RemoveListener(int id) { std::erase_if(S().listeners, [id](const auto& l) { return l.first == id; }); }
size_t Settings::ListenerCount() { return S().listeners.size(); }

void Settings::ConnectAudio() {
  auto apply = [](const SettingsValues& v) {
    Audio::SetGroupMuted(AudioGroup::Effects, !v.soundEffects);
    Audio::SetGroupMuted(AudioGroup::Music, !v.music);
  };
  // Applied once by hand, since a listener runs only on a change. The id is not kept, so the link
  // lasts until Reset.
  apply(Values());
  AddListener(apply);
}

// Clears memory only: nothing is written and no listener is called. Clearing the path keeps later
// changes off the disk.
void Settings::Reset() {
  State& s = S();
  s.values = SettingsValues{};
  s.path.clear();
  s.listeners.clear();
}

}  // namespace eng
