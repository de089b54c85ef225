#pragma once
// The rating panel's buttons: four stars write to us, five stars go to the store page.
#include "engine/core/Component.h"

class RateUs : public eng::Component {
 public:
  void FourStar();
  void FiveStar();
};
