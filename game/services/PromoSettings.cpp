/*
 * Holds the one settings object that callers of Current() share and fill.
 */
#include "game/services/PromoSettings.h"

PromoSettings& PromoSettings::Current() {
  static PromoSettings settings;
  return settings;
}
