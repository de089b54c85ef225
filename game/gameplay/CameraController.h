#pragma once
// The run camera. Two viewpoints travel with the player at fixed horizontal offsets and heights; after
// each first landing (when the platform's dip-and-rise ends) the camera glides to the one that suits the
// direction of the next platform. It never turns.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

class CameraController : public eng::Component {
 public:
  bool _isCanMove = true;                   // a glide is due at the next late update
  eng::Handle<eng::GameObject> _leftPos;    // viewpoint for a platform ahead; set by the scene author
  eng::Handle<eng::GameObject> _rightPos;   // viewpoint for a platform to the left; set by the scene author
  eng::Handle<eng::GameObject> _target;     // the player; set by the scene author
  eng::Vector3 _leftPosOffect{0, 0, 0};
  eng::Vector3 _originLeftPos{0, 0, 0};
  eng::Vector3 _rightPosOffect{0, 0, 0};
  eng::Vector3 _originRIghtPos{0, 0, 0};

  void Awake() override;
  // Subscribes once; the subscription lives until the camera is destroyed, so a glide cued while the
  // camera is disabled still happens after it is enabled again.
  void OnEnable() override;
  void OnDestroy() override;
  void LateUpdate() override;

  void CameraMove();
  void FollowTarget();

 private:
  bool _subscribed = false;
};
