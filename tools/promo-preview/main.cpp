// promo-preview: the game with one screen that holds a cross-promotion rectangle, to see the web ad work
// before the start menu carries one. Start scripts/promo-server first (or set LEAPLING_PROMO_URL), then
//   promo-preview [leapling options]
// The page appears in the rectangle once it has loaded; clicking its picture or button opens the landing
// page outside the game (logged only in headless runs). With --debug-ad the rectangle is in debug mode: each
// request address goes to the clipboard and a toast tells how the load went.
#include <string>
#include <vector>

#include "content/Build.h"
#include "content/Content.h"
#include "content/scenes/MenuParts.h"
#include "engine/app/App.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/services/PromoSettings.h"
#include "game/services/UIAds.h"
#include "sdk/Attribution.h"
#include "sdk/Device.h"

namespace {
constexpr int kPreviewIndex = 90;  // past every scene of the game
bool g_debug = false;

void BuildPreview() {
  eng::GameObject* canvasGo = eng::GameObject::Create("Canvas");
  canvasGo->SetLayer(eng::layers::UI);
  canvasGo->AddComponent<eng::Canvas>()->SetScaleMode(eng::Canvas::ScaleMode::FitInside);
  eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
  eng::Transform* canvas = &canvasGo->transform();
  content::UiImage("Backdrop", canvas, {0.5f, 0.5f}, {540, 960}, {0, 0}, eng::Color::Hex(0x7FB8E6))->SetRaycastTarget(false);
  content::UiText("Title", canvas, {0.5f, 1}, {500, 60}, {0, -120}, "Cross-promotion", 40, eng::Color::White());
  content::UiText("Server", canvas, {0.5f, 1}, {500, 40}, {0, -170}, PromoSettings::Current().BaseAddress, 20,
                  eng::Color(1, 1, 1, 0.8f));
  eng::GameObject* rect = content::BuildPromoRect(canvas, {0.5f, 0.5f}, {480, 160}, {0, 60});
  rect->GetComponent<UIAds>()->isDebug = g_debug;  // still inside the scene's build: before it wakes
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  bool hasScene = false;
  for (int i = 1; i < argc; ++i) hasScene = hasScene || std::string(argv[i]) == "--scene";
  static char sceneOption[] = "--scene", sceneName[] = "PromoPreview";
  if (!hasScene) args.insert(args.begin() + 1, {sceneOption, sceneName});
  eng::AppConfig config;
  config.title = "Leapling cross-promotion preview";
  config.commandLine.AddExtra({"--debug-ad", "", "the rectangle in debug mode (address to the clipboard, a toast)",
                               [](const std::string&) {
                                 g_debug = true;
                                 return std::string();
                               }});
  config.registerContent = [] {
    content::RegisterAll();
    eng::SceneManager::Register("PromoPreview", kPreviewIndex, BuildPreview);
  };
  config.onStarted = [](const eng::AppOptions&) {
    sdk::Attribution::SetFolder(eng::App::DataDir());
    sdk::Device::SetFolder(eng::App::DataDir());
  };
  return eng::App::Run(int(args.size()), args.data(), config);
}
