// "StartBlack", build position 0: the launch scene. A black frame while the launch gate sends the player
// to the intro (never watched to its end yet) or to the start menu. Every way home passes through here.
#include "content/scenes/Scenes.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "game/ui/StartGameBlack.h"

namespace content {

void BuildStartBlack() {
  eng::RenderSettings::Reset();
  eng::GameObject* cam = eng::GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  auto* c = cam->AddComponent<eng::Camera>();
  c->clearFlags = eng::CameraClear::SolidColor;
  c->backgroundColor = eng::Color(0, 0, 0);
  eng::GameObject::Create("Launch")->AddComponent<StartGameBlack>();
}

}  // namespace content
