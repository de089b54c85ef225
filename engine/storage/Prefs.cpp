/*
 * Looks up the store at each call; values in the fallback are not carried over by Use.
 */
#include "engine/storage/Prefs.h"

namespace eng {
namespace {
KeyValueStore* current = nullptr;

KeyValueStore& Fallback() {
  static KeyValueStore memory;
  return memory;
}
}  // namespace

void Prefs::Use(KeyValueStore* store) { current = store; }

KeyValueStore& Prefs::Store() { return current ? *current : Fallback(); }

}  // namespace eng
