#include "engine/app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace eng {
namespace {
bool ParseLong(const std::string& s, long& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  if (errno || *end) return false;
  out = v;
  return true;
}
bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  float v = std::strtof(s.c_str(), &end);
  if (errno || *end || !std::isfinite(v)) return false;
  out = v;
  return true;
}
}  // namespace

bool CommandLine::Parse(int argc, char** argv, AppOptions& o, std::string& error, bool& wantsHelp) const {
  wantsHelp = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& v) -> bool {
      if (i + 1 >= argc) {
        error = a + " needs a value";
        return false;
      }
      v = argv[++i];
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
      if (!value(o.dataDir)) return false;
    } else if (a == "--scene") {
      if (!value(o.scene)) return false;
    } else if (a == "--input-script") {
      if (!value(o.inputScript)) return false;
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (a == "--dump-scene") {
      if (!value(o.dumpScene)) return false;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ParseLong(v, o.frames) || o.frames < 0) return error = "--frames needs a whole number of frames, not '" + v + "'", false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      long s;
      if (!ParseLong(v, s)) return error = "--seed needs a whole number, not '" + v + "'", false;
      o.seed = uint64_t(s);
    } else if (a == "--fixed-dt") {
      if (!value(v)) return false;
      if (!ParseFloat(v, o.fixedDt) || o.fixedDt <= 0 || o.fixedDt > 1)
        return error = "--fixed-dt needs seconds between 0 and 1, not '" + v + "'", false;
      o.fixedDtGiven = true;
    } else if (a == "--size") {
      if (!value(v)) return false;
      long w, h;
      size_t x = v.find('x');
      if (x == std::string::npos || !ParseLong(v.substr(0, x), w) || !ParseLong(v.substr(x + 1), h) || w < 64 || h < 64)
        return error = "--size needs WIDTHxHEIGHT, not '" + v + "'", false;
      o.width = int(w);
      o.height = int(h);
      o.sizeGiven = true;
    } else {
      bool found = false;
      for (const Extra& e : extras_) {
        if (e.name != a) continue;
        found = true;
        if (!e.valueName.empty() && !value(v)) return false;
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
      "  --fixed-dt S         frame time in seconds: headless runs always use one (default 0.016667), a window when given\n"
      "  --print-prefs        print every saved key as one JSON object, the last line of output\n"
      "  --input-script FILE  replay input from FILE (wait S, press X Y, release, hold X Y S, click PATH, key NAME S, pad NAME S)\n"
      "  --screenshot FILE    write the last frame as a PNG\n"
      "  --dump-scene FILE    write the active scene as JSON at exit\n"
      "  --size WxH           window size in pixels (default 540x960)\n"
      "  --mute               no sound\n";
  for (const Extra& e : extras_) {
    std::string left = e.name + (e.valueName.empty() ? "" : " " + e.valueName);
    if (left.size() < 20) left.resize(20, ' ');
    u += "  " + left + " " + e.help + "\n";
  }
  u += "  --help               this text\n";
  return u;
}

}  // namespace eng
