#pragma once
// The command line shared by the game and the engine's tools. Unknown options are errors.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct AppOptions {
  bool headless = false;
  std::string dataDir;        // empty: the XDG data folder
  std::string scene;          // empty: build position 0
  long frames = -1;           // -1: until the window closes (headless: until the game quits)
  std::optional<uint64_t> seed;
  float fixedDt = 1.0f / 60;  // frame time of headless runs
  bool fixedDtGiven = false;  // --fixed-dt also fixes the frame time of a window (repeatable screenshots)
  bool printPrefs = false;
  std::string inputScript;
  std::string screenshot;
  std::string dumpScene;
  int width = 540, height = 960;
  bool sizeGiven = false;     // --size: exactly this window size, not fitted to the screen nor remembered
  bool mute = false;
  std::string writeJournal;   // a line per save write, before and once committed (the kill harness)
  bool stateHash = false;     // print the hash of the run's state, folded every frame, at exit
  std::string record;         // write the play's input events to this file at exit
  std::string replay;         // play a recorded input file back (its seed, scene, size, frame time, length)
};

class CommandLine {
 public:
  // An extra option of the executable (e.g. the autoplay bot's). Handlers return an error text or "".
  struct Extra {
    std::string name;       // "--autoplay"
    std::string valueName;  // empty: a flag
    std::string help;
    std::function<std::string(const std::string& value)> handler;
  };
  void AddExtra(Extra e) { extras_.push_back(std::move(e)); }

  // Parses argv; false with `error` set on a bad command line. `wantsHelp` is set for --help.
  bool Parse(int argc, char** argv, AppOptions& out, std::string& error, bool& wantsHelp) const;
  std::string Usage(const std::string& program) const;

 private:
  std::vector<Extra> extras_;
};

}  // namespace eng
