/*
 * Keeps the context state in globals that SetCurrent alone changes.
 */
#include "engine/render/GlContext.h"

namespace eng::gl {
namespace {
bool current = false;
bool es = true;
unsigned generation = 0;
}  // namespace

bool Current() { return current; }
unsigned Generation() { return generation; }
bool IsEs() { return es; }

void SetCurrent(bool on, bool isEs) {
  // Only off-to-on counts as a new context: a repeated SetCurrent(true) leaves generation and es
  // alone.
  if (on && !current) {
    ++generation;
    es = isEs;
  }
  current = on;
}

}  // namespace eng::gl
