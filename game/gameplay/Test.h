#pragma once
// A button's handler for trying the vibration on a device.
#include "engine/core/Component.h"

class Test : public eng::Component {
 public:
  // Three 10 ms vibrations at strength 10, asked for one right after another.
  void TestNiceShock();
};
