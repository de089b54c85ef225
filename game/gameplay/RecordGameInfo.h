#pragma once
// Positions handed between the landing, the jump and the reward display. Static on purpose: the values
// survive scene loads and are only ever overwritten, never reset.
#include "engine/math/Math.h"

class RecordGameInfo {
 public:
  // The object that last touched a platform (normally the player), at the moment of contact.
  static inline eng::Vector3 PlayerPos{0, 0, 0};
  // The platform of that contact: the jump's lateral correction and the reward icons start from it.
  static inline eng::Vector3 CurrentGroundPos{0, 0, 0};
  // The newest platform as placed, still raised by the drop height; only x and z are meaningful.
  static inline eng::Vector3 NextGroundPos{0, 0, 0};
  // Whether the last platform contact was that platform's first since it was placed.
  static inline bool isCanCreate = false;
};
