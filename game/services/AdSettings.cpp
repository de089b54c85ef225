/*
 * Holds the one shared settings object, built on the first call to Current().
 */
#include "game/services/AdSettings.h"

AdSettings& AdSettings::Current() {
  static AdSettings settings;
  return settings;
}
