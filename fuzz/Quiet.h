#pragma once
// Fuzzers feed millions of bad inputs: their log lines would cost more than the parse.
#include "engine/core/Log.h"

namespace fuzz {
inline bool Quiet() {
  static const bool once = [] {
    eng::Log::SetStderr(false);
    return true;
  }();
  return once;
}
}  // namespace fuzz
