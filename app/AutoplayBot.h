#pragma once
// The autoplay bot: plays the run scene by itself, in a window or headless. For each jump it works out from
// the jump model the hold time that lands at the next platform's centre (with a little seeded noise),
// presses, holds until the charge is there, and releases. `--autoplay-miss N` makes the Nth jump of a run
// fall short on purpose.
#include <cstdint>

namespace eng {
class CommandLine;
}

class AutoplayBot {
 public:
  static void AddOptions(eng::CommandLine& commandLine);
  // Starts the bot when --autoplay was given.
  static void InstallIfRequested();
  // Starts the bot directly (benchmarks, tests): noise from `seed`, jump `missJump` short (0: none).
  static void Install(uint64_t seed, int missJump = 0);
  // Jumps made in the current run (tests).
  static int JumpsThisRun();
};
