#pragma once
// The floor of a theme scene: at each ChangePlaneColor (fixed points of the level's progress) it fades to
// the next colour of its list over one second, and starts the list again after the last colour.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/render/MeshRenderer.h"

class PlaneColorChange : public eng::Component {
 public:
  std::vector<eng::Color> m_colorList;            // set by the scene author; needs at least one colour
  eng::Handle<eng::MeshRenderer> m_meshRenderer;  // of its own object, taken before the first frame
  int32_t m_index = 0;                            // the next colour
  int32_t m_colorCount = 0;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void OnChangePlaneColor();
};
