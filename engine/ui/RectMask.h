#pragma once
// Clips the drawing and the raycasts of everything below it (and of its own graphic) to its rect on
// screen: a scroll view's viewport carries one so that pages outside it are neither seen nor hit.
#include "engine/core/Component.h"

namespace eng {

class RectMask : public Component {};

}  // namespace eng
