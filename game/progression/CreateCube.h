#pragma once
// The start menu's theme piece: a copy of the chosen map's template, made once under this object before
// its first frame, placed by the template's own local position, rotation and scale.
#include <string>

#include "engine/core/Component.h"

class CreateCube : public eng::Component {
 public:
  // Template resource paths, set by the scene author.
  std::string Scifi;
  std::string WinterFall;
  std::string Western;
  std::string Pirate;

  void Start() override;
};
