/*
 * Turns the program's arguments into an AppOptions and writes the help text. Parse walks the words
 * once, left to right, stores values straight into the caller's options and stops at the first
 * mistake with a message in error. Built-in names are tried first, then the extras added through
 * AddExtra, whose handlers run on the spot. Usage has a fixed text for the built-ins and makes
 * lines for the extras from their list, so a new built-in option needs a branch in Parse and a
 * line in Usage.
 */
#include "engine/app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

namespace eng {
namespace {
// The number must fill the whole text: strtol stops at the first character it cannot use, so "12a"
// leaves end at 'a' and is refused. errno is cleared first because strtol sets it on overflow but
// leaves an old value alone on success.
bool ParseLong(const std::string& s, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  if (errno || *end) return false;
  out = v;
  return true;
}
// Works like ParseLong with one more check: strtof reads "inf" and "nan" without an error, so
// isfinite has to refuse them.
bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  float v = std::strtof(s.c_str(), &end);
  if (errno || *end || !std::isfinite(v)) return false;
  out = v;
  return true;
}
// A frame may run at most 8 fixed steps of 0.02 s, so a longer frame would let physics fall behind game
// time; a much shorter one makes the game crawl for no gain.
constexpr float kMinFixedDt = 1e-4f;
constexpr float kMaxFixedDt = 0.16f;
constexpr long kMinSide = 64, kMaxSide = 8192;
}  // namespace

// Options read before a mistake stay written in o when this returns false. --help does not end the
// walk, so a bad word after it still counts as an error.
bool CommandLine::Parse(int argc, char** argv, AppOptions& o, std::string& error, bool& wantsHelp) const {
  wantsHelp = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& v) -> bool {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      // Moving i past the value keeps the loop from reading it as an option. The word is taken
      // whatever it looks like, so "--seed -5" works.
      v = argv[++i];
      return true;
    };
    // Options that name a file, folder or scene: an empty value is a mistake, not "the default".
    auto named = [&](std::string& v, const char* what) -> bool {
      if (!value(v)) return false;
      if (v.empty()) return error = a + " needs " + what + ", not an empty text", false;
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      wantsHelp = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--print-prefs") {
      o.printPrefs = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--data-dir") {
      if (!named(o.dataDir, "a folder")) return false;
    } else if (a == "--scene") {
      if (!named(o.scene, "a scene name")) return false;
    } else if (a == "--input-script") {
      if (!named(o.inputScript, "a file")) return false;
      std::error_code ec;
      // The error_code overload does not throw. A path that does not exist is no directory and
      // passes here; App::Run loads the file later.
      if (std::filesystem::is_directory(o.inputScript, ec))
        return error = "--input-script needs a file, not the folder '" + o.inputScript + "'", false;
    } else if (a == "--screenshot") {
      if (!named(o.screenshot, "a file")) return false;
    } else if (a == "--dump-scene") {
      if (!named(o.dumpScene, "a file")) return false;
    } else if (a == "--write-journal") {
      if (!named(o.writeJournal, "a file")) return false;
    } else if (a == "--state-hash") {
      o.stateHash = true;
    } else if (a == "--record") {
      if (!named(o.record, "a file")) return false;
    } else if (a == "--replay") {
      if (!named(o.replay, "a file")) return false;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      // Negative counts are refused, as -1 is the default that means no limit; 0 is accepted and
      // runs no frame.
      if (!ParseLong(v, o.frames) || o.frames < 0) return error = "--frames needs a whole number of frames, not '" + v + "'", false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      long s;
      if (!ParseLong(v, s)) return error = "--seed needs a whole number, not '" + v + "'", false;
      // A negative seed wraps around: -1 becomes 18446744073709551615.
      o.seed = uint64_t(s);
    } else if (a == "--fixed-dt") {
      if (!value(v)) return false;
      if (!ParseFloat(v, o.fixedDt) || !(o.fixedDt >= kMinFixedDt && o.fixedDt <= kMaxFixedDt))
        return error = fmt::format("--fixed-dt needs seconds from {} to {}, not '{}'", kMinFixedDt, kMaxFixedDt, v), false;
      o.fixedDtGiven = true;
    } else if (a == "--size") {
      if (!value(v)) return false;
      long w, h;
      size_t x = v.find('x');
      // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2",
      // which ParseLong refuses. w and h hold nothing until both parses succeed, so the range
      // tests must come after them.
      if (x == std::string::npos || !ParseLong(v.substr(0, x), w) || !ParseLong(v.substr(x + 1), h) || w < kMinSide ||
          h < kMinSide || w > kMaxSide || h > kMaxSide)
        return error = fmt::format("--size needs WIDTHxHEIGHT with sides from {} to {} pixels, not '{}'", kMinSide, kMaxSide, v), false;
      o.width = int(w);
      o.height = int(h);
      o.sizeGiven = true;
    } else {
      bool found = false;
      for (const Extra& e : extras_) {
        if (e.name != a) continue;
        found = true;
        if (!e.valueName.empty() && !value(v)) return false;
        // v is new for each argument, so a flag's handler gets an empty string. The handler runs
        // before later words are checked, and its effects stay if one of those is refused.
        std::string err = e.handler(v);
        if (!err.empty()) return error = err, false;
      }
      if (!found) {
        error = "unknown option '" + a + "' (see --help)";
        return false;
      }
    }
  }
  return true;
}

std::string CommandLine::Usage(const std::string& program) const {
  std::string u = "usage: " + program + " [options]\n\n"
      "  --headless           run without a window, sound device or drawing (fixed frame time)\n"
      "  --data-dir DIR       folder of the save, the log and the event file (default: XDG data folder)\n"
      "  --scene NAME         start in this scene instead of the launch scene\n"
      "  --frames N           stop after N frames\n"
      "  --seed N             seed the random generator so the run repeats\n"
      "  --fixed-dt S         frame time in seconds, 0.0001 to 0.16: headless runs always use one (default 0.016667),\n"
      "                       a window when given\n"
      "  --print-prefs        print every saved key as one JSON object, the last line of output\n"
      "  --input-script FILE  replay input from FILE (wait S, press X Y, release, hold X Y S, click PATH, key NAME S, pad NAME S)\n"
      "  --screenshot FILE    write the last frame as a PNG\n"
      "  --dump-scene FILE    write the active scene as JSON at exit\n"
      "  --size WxH           window size in pixels, 64 to 8192 a side (default 540x960)\n"
      "  --mute               no sound\n"
      "  --state-hash         print a hash of the run's state (objects, bodies, time, random generator) at exit\n"
      "  --record FILE        write the play's input with its frames to FILE at exit (the frame time is fixed)\n"
      "  --replay FILE        play a recorded input back, with its seed, scene, size, frame time and length\n"
      "  --write-journal FILE append each save write to FILE before it is made and once it is committed\n";
  for (const Extra& e : extras_) {
    std::string left = e.name + (e.valueName.empty() ? "" : " " + e.valueName);
    // Pads to the column of the built-in lines: "--autoplay" gets ten spaces. A longer name is not
    // cut and pushes its help text to the right.
    if (left.size() < 20) left.resize(20, ' ');
    u += "  " + left + " " + e.help + "\n";
  }
  u += "  --help               this text\n";
  return u;
}

}  // namespace eng
