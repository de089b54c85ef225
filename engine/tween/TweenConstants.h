#pragma once
// Internal tolerances of the tween module.
namespace eng::tween_detail {

// Sums of float frame times fall a hair short of round durations (50 steps of 0.02f make
// 0.99999998 s); times this close to an end or a boundary count as reaching it.
inline constexpr double kTimeEpsilon = 1e-5;
// A huge step over a short endless loop plays at most this many whole loops.
inline constexpr int kMaxLoopsPerStep = 1000;

}  // namespace eng::tween_detail
