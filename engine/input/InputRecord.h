#pragma once
// A recorded play: every input event as sampling applied it, with its frame, and what the run needs to
// repeat (seed, first scene, screen size, frame time, length). Kept as small versioned text:
//   leapling-input 1
//   seed 7
//   scene Sci-Fi City
//   size 540 960
//   dt 0.0166666675
//   frames 1200
//   FRAME KIND BUTTON FINGER X Y     (one event a line; KIND down, up, motion, fdown, fup, fmotion, cancel,
//                                     keydown, keyup, paddown, padup, padsgone)
// A replay feeds the events back at their frames, before sampling, so the play repeats exactly.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace eng {

struct InputRecording {
  uint64_t seed = 0;
  std::string scene;
  int width = 540, height = 960;
  float fixedDt = 1.0f / 60;
  long frames = 0;
  struct Item {
    long frame = 0;
    InputEvent event{InputEvent::Down};
  };
  std::vector<Item> items;
};

class InputRecord {
 public:
  static constexpr int kVersion = 1;

  static std::string Format(const InputRecording& r);
  // Refuses a damaged or foreign text with "LINE: what is wrong" (or a word on the first line).
  static bool Parse(const std::string& text, InputRecording& out, std::string& error);
  static bool Load(const std::string& path, InputRecording& out, std::string& error);
  static bool Save(const std::string& path, const InputRecording& r, std::string& error);

  // Records what sampling applies from now on (frames as Time::frameCount counts them).
  static void StartRecording();
  // Stops recording and hands over the events.
  static std::vector<InputRecording::Item> StopRecording();

  // Feeds the recording's events back at their frames (a hook in the Input phase, before sampling).
  static void StartReplay(InputRecording r);
  static void StopReplay();
};

}  // namespace eng
