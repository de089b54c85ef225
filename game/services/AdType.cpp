/*
 * Maps each AdType to fixed text, and a value outside the enum to "unknown".
 */
#include "game/services/AdType.h"

const char* AdTypeName(AdType type) {
  switch (type) {
    case AdType::REVEAL: return "REVEAL";
    case AdType::REMOVE: return "REMOVE";
    case AdType::MONEY: return "MONEY";
  }
  return "unknown";
}
