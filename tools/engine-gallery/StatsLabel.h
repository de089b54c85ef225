#pragma once
// Shows the renderer's figures for the last drawn frame on the Text of its object; the text changes
// (and is rasterised again) only when a figure does.
#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace gallery {

class StatsLabel : public eng::Component {
 public:
  void Update() override;

 private:
  eng::Renderer::Stats shown_{-1, -1, -1, -1};
};

}  // namespace gallery
