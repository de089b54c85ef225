#pragma once
// The player's settings, kept apart from the game's save in a small JSON file of their own:
//   { "soundEffects": true, "music": true, "vibration": true, "fullscreen": false,
//     "window": { "width": 540, "height": 960, "x": 100, "y": 40 },
//     "promoUrl": "http://127.0.0.1:8765/",   (optional: where the cross-promotion pages come from)
//     "boardUrl": "http://127.0.0.1:8370",    (optional: a leaderboard server)
//     "msaaSamples": 0, "shadowMapSize": 1024 }
// The two drawing settings take effect at the next start (the window's context is made once).
// Where: DATA_DIR/settings.json when --data-dir is given (a test's folder holds everything of its run),
// else $XDG_CONFIG_HOME/leapling/settings.json, else ~/.config/leapling/settings.json.
//
// A missing file or key reads as its default. A file that does not parse as a JSON object is moved aside
// as settings.json.broken-<time> with a log line and the defaults are used; a key of the wrong kind keeps
// its default with a log line. Every change is written at once (a temporary file renamed over the old).
#include <functional>
#include <optional>
#include <string>

namespace eng {

struct SettingsValues {
  bool soundEffects = true;
  bool music = true;
  bool vibration = true;
  bool fullscreen = false;
  int windowWidth = 0, windowHeight = 0;  // 0: never saved (the default size)
  std::optional<int> windowX, windowY;    // absent: centred
  std::string promoUrl;                   // empty: the build's own ad server
  std::string boardUrl;                   // "boardUrl": a leaderboard server's address; empty: none
  // Multisampling of the window (0, 2, 4 or 8) and the shadow map's side in texels (256 to 8192); the defaults
  // were measured on the software driver (docs/architecture.md, Rendering).
  int msaaSamples = 0;
  int shadowMapSize = 1024;
  bool operator==(const SettingsValues&) const = default;
};

class Settings {
 public:
  // The file for a data folder given on the command line (empty: the XDG config folder).
  static std::string PathFor(const std::string& dataDirOption);
  // Reads the file at path (and remembers it for saving). Defaults when it is missing or broken.
  static void Load(const std::string& path);
  static const std::string& Path();
  static const SettingsValues& Values();

  // Each setter changes one value, writes the file and tells the listeners (when the value changed).
  static void SetSoundEffects(bool on);
  static void SetMusic(bool on);
  static void SetVibration(bool on);
  static void SetFullscreen(bool on);
  // The window's size and position (not while fullscreen: the windowed size is what comes back).
  static void SetWindow(int width, int height, std::optional<int> x, std::optional<int> y);

  // Called after every change; returns an id for RemoveListener.
  static int AddListener(std::function<void(const SettingsValues&)> listener);
  static void RemoveListener(int id);
  static size_t ListenerCount();

  // Keeps the mixer's effects and music switches equal to these settings, now and after every change.
  static void ConnectAudio();

  // Back to defaults, no file, no listeners (tests).
  static void Reset();

  // Text of the file for these values, and the parse of a text into values (false when not a JSON object).
  static std::string Serialise(const SettingsValues& v);
  static bool Parse(const std::string& text, SettingsValues& out);
};

}  // namespace eng
