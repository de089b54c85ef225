#pragma once
// An optional camera that follows the player smoothly at the physics rate, keeping its own height. Its
// switch button is usable only for players with more than three stars.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

class FollowPlayerInTestCamera : public eng::Component {
 public:
  eng::Handle<eng::GameObject> m_playerTrans;  // set by the scene author
  eng::Vector3 m_offset{0, 0, 0};              // own position minus the player's, before the first frame
  eng::Vector3 m_cameraPos{0, 0, 0};           // where the camera heads
  float m_followSpeed = 0;                     // per second; set by the scene author
  eng::Handle<eng::Button> m_changeCamera;     // set by the scene author
  eng::Handle<eng::Text> m_text;               // shown while the switch is locked; set by the scene author

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  // The switch button's handler: toggles this camera's object.
  void OnCLickChangeCamera();
};
