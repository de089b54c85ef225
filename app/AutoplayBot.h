#pragma once
// The autoplay bot: plays the run scene by itself, in a window or headless. For each jump it works out from
// the jump model the hold time that lands at the next platform's centre (with a little seeded noise),
// presses, holds until the charge is there, and releases. When a result panel is up it presses one of its
// buttons as a player would: claim after a win, retry after a fall; with `--autoplay-video` the video ways
// (double after a win, continue after a fall, and keep the pickups when a continued run falls again), and
// it waits out the video. `--autoplay-miss N` makes the Nth jump of each run fall into the gap before the
// next platform; `--autoplay-levels N` quits after the Nth won level has been left through its panel.
// From the launch scene it watches the intro to its end, closes what the start menu opens over itself and
// presses start; then it leaves the Nth won level with the win panel's home button and quits back in the menu.
#include <cstdint>

namespace eng {
class CommandLine;
}

class AutoplayBot {
 public:
  struct Options {
    uint64_t seed = 0;   // noise of the aim
    int missJump = 0;    // this jump of each run falls into the gap (0: none)
    bool video = false;  // take the video ways on after a run
    int levels = 0;      // quit after this many won levels (0: play on)
  };

  static void AddOptions(eng::CommandLine& commandLine);
  // Starts the bot when --autoplay (or one of its options) was given.
  static void InstallIfRequested();
  // Starts the bot directly (benchmarks, tests).
  static void Install(const Options& options);
  static void Install(uint64_t seed, int missJump = 0) { Install(Options{seed, missJump, false, 0}); }
  // Jumps made in the current run (tests).
  static int JumpsThisRun();
  // Levels won and left through the win panel since the bot started.
  static int LevelsWon();
};
