#pragma once
// What a failed run carries into a continued one. Filled when the game-over panel opens; every other way
// out of a run clears it first, so a fresh run starts from zero.
#include <cstdint>

class ContinueGame {
 public:
  static inline int32_t TempScore = 0;
  static inline int32_t TempOll = 0;
  static inline int32_t TempTool = 0;
  static inline int32_t GroundNumber = 0;

  static void ClearTemp() { TempScore = TempOll = TempTool = GroundNumber = 0; }
};
