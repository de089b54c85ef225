#include "game/scenes/BillBoard.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

void BillBoard::Update() {
  // No camera (a scene still being put together, or a headless test without one): nothing to face.
  if (eng::Camera* cam = eng::Camera::main()) transform().LookAt(cam->transform().position(), eng::vec3::up);
}
