#pragma once
// Easing curves by their standard names. Every curve maps 0 to exactly 0 and 1 to exactly 1, so a
// tween always lands on its end value; Back and Elastic leave [0, 1] in between.
#include <string_view>

namespace eng {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
  InBounce, OutBounce, InOutBounce,
};

// The easing a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for linear progress t; t is clamped to [0, 1].
float Evaluate(Ease ease, float t);
// "OutBounce", "InBack", "Linear", ... (case is ignored). Unknown names log a warning and give OutQuad.
Ease EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);

}  // namespace eng
