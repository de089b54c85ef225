#pragma once
// Fuzzers feed millions of bad inputs: formatting and delivering their log lines would cost more than the
// parse, so every line is dropped before it is formatted (its arguments are still computed).
#include "engine/core/Log.h"

namespace fuzz {
inline bool Quiet() {
  static const bool once = [] {
    eng::Log::SetLevel(eng::LogLevel::Off);
    return true;
  }();
  return once;
}
}  // namespace fuzz
