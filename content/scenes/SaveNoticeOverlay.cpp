// The notice that progress cannot be saved: one canvas of its own above every scene's, made with the first
// scene and kept across loads, so it is there on every screen of every run (headless runs included, where
// only its log lines show).
#include "content/Build.h"
#include "content/scenes/Scenes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/ui/SaveNotice.h"

namespace content {

void PlaceSaveNotice() {
  static eng::Handle<SaveNotice> placed;
  if (placed.Get()) return;

  eng::GameObject* root = eng::GameObject::Create("SaveNotice");
  root->SetLayer(eng::layers::UI);
  auto* canvas = root->AddComponent<eng::Canvas>();
  canvas->SetScaleMode(eng::Canvas::ScaleMode::FitInside);
  canvas->SetSortingOrder(100);  // over the HUD and the prompts of any scene

  // Low on the screen, left of the camera button and below the help picture; the finger passes through.
  eng::Image* panel = UiImage("Panel", &root->transform(), {0.5f, 0}, {340, 54}, {-40, 36},
                              eng::Color(0.55f, 0.12f, 0.12f, 0.86f), 14);
  panel->SetRaycastTarget(false);
  eng::Text* label = UiText("Text", &panel->transform(), {0.5f, 0.5f}, {324, 50}, {0, 0}, "", 16, eng::Color::White());
  label->SetWrap(true);

  auto* notice = root->AddComponent<SaveNotice>();
  notice->panel = panel->gameObject();
  notice->label = label;
  panel->gameObject()->SetActive(false);
  eng::DontDestroyOnLoad(root);
  placed = notice;
}

}  // namespace content
