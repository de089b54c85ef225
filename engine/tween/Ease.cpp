/*
 * Turns linear progress into eased progress and maps curve names to enum values and back. Evaluate
 * handles the two ends itself and passes what lies strictly between them to Curve, which picks the
 * matching tweeny formula. The name table is indexed by the enum's numeric value, so the enum, the
 * table and the switch have to change together.
 */
#include "engine/tween/Ease.h"

#include <cstdint>  // tweeny's headers use the fixed-width types without including it
#include <tweeny/tweeny.h>

#include <array>
#include <cctype>

#include "engine/core/Log.h"

namespace eng {

namespace {
using E = tweeny::easing;

constexpr std::array<std::string_view, 31> kNames = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InElastic", "OutElastic", "InOutElastic",
    "InBack", "OutBack", "InOutBack",
    "InBounce", "OutBounce", "InOutBounce",
};
// InOutBounce has the value 30, so 31 names are needed. Only the declared size is compared: the
// order of the names has to be kept in step with the enum by hand.
static_assert(kNames.size() == size_t(Ease::InOutBounce) + 1);

// Running each formula from 0 to 1 makes its result the eased fraction itself: for t = 0.5, InQuad
// gives 0.25 and OutQuad 0.75. The bounds are floats because tweeny rounds the result for integer
// types.
float Curve(Ease ease, float t) {
  constexpr float a = 0, b = 1;
  switch (ease) {
    case Ease::Linear: return E::linear.run(t, a, b);
    case Ease::InSine: return E::sinusoidalIn.run(t, a, b);
    case Ease::OutSine: return E::sinusoidalOut.run(t, a, b);
    case Ease::InOutSine: return E::sinusoidalInOut.run(t, a, b);
    case Ease::InQuad: return E::quadraticIn.run(t, a, b);
    case Ease::OutQuad: return E::quadraticOut.run(t, a, b);
    case Ease::InOutQuad: return E::quadraticInOut.run(t, a, b);
    case Ease::InCubic: return E::cubicIn.run(t, a, b);
    case Ease::OutCubic: return E::cubicOut.run(t, a, b);
    case Ease::InOutCubic: return E::cubicInOut.run(t, a, b);
    case Ease::InQuart: return E::quarticIn.run(t, a, b);
    case Ease::OutQuart: return E::quarticOut.run(t, a, b);
    case Ease::InOutQuart: return E::quarticInOut.run(t, a, b);
    case Ease::InQuint: return E::quinticIn.run(t, a, b);
    case Ease::OutQuint: return E::quinticOut.run(t, a, b);
    case Ease::InOutQuint: return E::quinticInOut.run(t, a, b);
    case Ease::InExpo: return E::exponentialIn.run(t, a, b);
    case Ease::OutExpo: return E::exponentialOut.run(t, a, b);
    case Ease::InOutExpo: return E::exponentialInOut.run(t, a, b);
    case Ease::InCirc: return E::circularIn.run(t, a, b);
    case Ease::OutCirc: return E::circularOut.run(t, a, b);
    case Ease::InOutCirc: return E::circularInOut.run(t, a, b);
    case Ease::InElastic: return E::elasticIn.run(t, a, b);
    case Ease::OutElastic: return E::elasticOut.run(t, a, b);
    case Ease::InOutElastic: return E::elasticInOut.run(t, a, b);
    case Ease::InBack: return E::backIn.run(t, a, b);
    case Ease::OutBack: return E::backOut.run(t, a, b);
    case Ease::InOutBack: return E::backInOut.run(t, a, b);
    case Ease::InBounce: return E::bounceIn.run(t, a, b);
    case Ease::OutBounce: return E::bounceOut.run(t, a, b);
    case Ease::InOutBounce: return E::bounceInOut.run(t, a, b);
  }
  // Reached only by a value outside the enum, such as a bad cast; it then moves linearly.
  return t;
}

// The casts matter: std::tolower is undefined for a negative char other than EOF, which a
// non-ASCII byte can be.
bool SameName(std::string_view x, std::string_view y) {
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(x[i])) != std::tolower(static_cast<unsigned char>(y[i]))) return false;
  return true;
}
}  // namespace

float Evaluate(Ease ease, float t) {
  // The exponential curves never quite reach their ends (2^-10 off); pin both ends for every curve.
  if (!(t > 0)) return 0;  // also NaN
  if (t >= 1) return 1;
  return Curve(ease, t);
}

// The index of the match is the enum value: "outquad" matches entry 5, which is Ease::OutQuad. An
// empty name matches nothing and takes the warning path.
Ease EaseFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (SameName(name, kNames[i])) return Ease(i);
  Log::Warning("unknown easing \"{}\"; using {}", name, EaseName(kDefaultEase));
  return kDefaultEase;
}

std::string_view EaseName(Ease ease) {
  size_t i = size_t(ease);
  // A negative enum value becomes a huge size_t, so this one test covers both sides. The view
  // points at a literal and stays valid.
  return i < kNames.size() ? kNames[i] : std::string_view("?");
}

}  // namespace eng
