#pragma once
namespace eng {

// Restart jumps back to the start after each loop; Yoyo plays every second loop backwards.
enum class LoopType { Restart, Yoyo };

}  // namespace eng
