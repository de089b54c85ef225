/*
 * Holds the one set of links that callers of Current() share.
 */
#include "game/services/StoreLinks.h"

StoreLinks& StoreLinks::Current() {
  static StoreLinks links;
  return links;
}
