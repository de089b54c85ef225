#include "game/gameplay/RotationLight.h"

#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"

void RotationLight::OnEnable() {
  EventCenter::Instance()->AddEventListener(AllEventName::HitGround, EventHandler::Of<&RotationLight::OnHitGround>(this));
}

void RotationLight::OnDisable() {
  EventCenter::Instance()->RemoveEventListener(AllEventName::HitGround,
                                               EventHandler::Of<&RotationLight::OnHitGround>(this));
}

void RotationLight::OnHitGround() {
  eng::GameObject* sun = Sun.Get();
  if (!sun) return;
  // The turn's angles, in degrees, are the rotation's own quaternion components with half a degree added
  // about z: from the identity the first landing turns it by 0.5 degrees about its own z axis, and every
  // later turn grows a little with the rotation it has gathered.
  const eng::Quaternion q = sun->transform().rotation();
  sun->transform().Rotate({q.x, q.y, q.z + 0.5f});
}
