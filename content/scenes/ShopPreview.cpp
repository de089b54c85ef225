// "ShopPreview": the menu's character on its stage, the skins and dances buttons that open the two shops,
// the coin balance, a button that adds coins for trying purchases, and the popups the shops raise.
#include <string>

#include "content/Build.h"
#include "content/scenes/MenuParts.h"
#include "content/scenes/ShopPreview.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Meshes.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/core/PlayerPrefsController.h"
#include "game/ui/Tips.h"

namespace content {
namespace {

using eng::Color;

// The lineup refreshes only when it is enabled again, so it is put away while a shop is open, as the
// start menu does when its shops cover it.
struct LineupWhileShopsClosed : eng::Component {
  // Each handle is read anew every frame: a lineup that is gone ends Update early, and a shop that
  // was not built or is gone counts as closed.
  eng::Handle<eng::GameObject> lineup, skins, dances;
  void Update() override {
    eng::GameObject* l = lineup.Get();
    if (!l) return;
    const bool open = (skins && skins->activeSelf()) || (dances && dances->activeSelf());
    // The two flags being equal is the wrong state, so this acts on a change and not on every
    // frame. With a shop open and the lineup still active both are true and the lineup goes off.
    // Once both shops are closed both are false and it comes back on, which is the enabling that
    // refreshes it.
    if (l->activeSelf() == open) l->SetActive(!open);
  }
};

// Builds one popup and hands it back hidden, for Tips to show. Its panel takes no raycasts, so it
// does not itself block the buttons under it.
eng::GameObject* Message(const std::string& name, eng::Transform* layer, const std::string& text) {
  eng::Image* panel = UiImage(name, layer, {0.5f, 0.5f}, {400, 90}, {0, 120}, Color(0.16f, 0.18f, 0.28f, 0.88f), 22);
  panel->SetRaycastTarget(false);
  UiText("Text", &panel->transform(), {0.5f, 0.5f}, {380, 80}, {0, 0}, text, 26, Color::White());
  panel->gameObject()->SetActive(false);
  return panel->gameObject();
}

// The position counts from the middle of the canvas's bottom edge, and the corner radius of 38 is
// half the height, which rounds the ends fully. The button comes back without a listener; the
// caller adds what it does.
eng::Button* MenuButton(const char* name, eng::Transform* canvas, eng::Vector2 pos, const char* label, Color colour) {
  eng::Image* img = UiImage(name, canvas, {0.5f, 0}, {200, 76}, pos, colour, 38);
  UiText("Label", &img->transform(), {0.5f, 0.5f}, {200, 76}, {0, 0}, label, 30, Color::White())->SetBold(true);
  return img->gameObject()->AddComponent<eng::Button>();
}

// The listener keeps a handle and not the pointer, since the panel may be gone by the click; the
// press then does nothing. It only opens the panel and never closes it.
void Show(eng::Button* button, eng::GameObject* panel) {
  eng::Handle<eng::GameObject> handle(panel);
  button->onClick.AddListener([handle] {
    if (eng::GameObject* p = handle.Get()) p->SetActive(true);
  });
}

}  // namespace

void BuildShopPreview() {
  // These settings are static and not tied to a scene, so they are reset before this scene's own
  // values go in.
  eng::RenderSettings::Reset();
  eng::RenderSettings::skyColor = Color::Hex(0x9FD3FF);
  eng::RenderSettings::horizonColor = Color::Hex(0xFCE9F1);
  eng::RenderSettings::ambientLight = Color(0.55f, 0.55f, 0.62f);
  eng::GameObject* sun = eng::GameObject::Create("Directional Light");
  sun->transform().SetEulerAngles({50, 150, 0});
  auto* light = sun->AddComponent<eng::Light>();
  light->shadows = true;
  light->shadowStrength = 0.45f;

  MeshPart("Floor", nullptr, eng::Meshes::Plane(60, 60, 1), Color::Hex(0xF6D7E4), {0, -0.14f, 0});
  eng::GameObject* stage = eng::GameObject::Create("Stage");
  BuildMenuCharacter(&stage->transform());

  eng::GameObject* camGo = eng::GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform().SetPosition({0, 2.0f, 5.6f});
  // The camera stands at z = 5.6, so the yaw of 180 turns it back toward the stage at the origin.
  // From a height of 2.0, the 12 degree tilt brings the middle of the view to about 0.8 above the
  // stage's origin.
  camGo->transform().SetEulerAngles({12, 180, 0});
  auto* cam = camGo->AddComponent<eng::Camera>();
  cam->fieldOfView = 42;

  eng::GameObject* canvasGo = eng::GameObject::Create("Canvas");
  canvasGo->SetLayer(eng::layers::UI);
  canvasGo->AddComponent<eng::Canvas>()->SetScaleMode(eng::Canvas::ScaleMode::FitInside);
  eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
  eng::Transform* canvas = &canvasGo->transform();

  eng::Text* title = UiText("Title", canvas, {0.5f, 1}, {500, 60}, {0, -60}, "Shops", 40, Color::Hex(0x3A4060));
  title->SetBold(true);
  eng::Button* skinsButton = MenuButton("SkinsButton", canvas, {-110, 150}, "SKINS", Color::Hex(0x5B6CFF));
  eng::Button* dancesButton = MenuButton("DancesButton", canvas, {110, 150}, "DANCES", Color::Hex(0xFF5C8A));
  eng::Button* coins = MenuButton("CoinsButton", canvas, {0, 60}, "+500 coins", Color::Hex(0xFFB52E));
  coins->onClick.AddListener([] {
    PlayerPrefsController* prefs = PlayerPrefsController::Instance();
    // The sum is stored before the event goes out, because a listener that rereads the balance
    // during the event must find the new one: 120 coins become 620, then ShowReward is raised.
    prefs->SetMoney(prefs->Money() + 500);
    EventCenter::Instance()->TriggerEvent(AllEventName::ShowReward);
  });

  // Later children of the canvas are drawn over earlier ones, so the shops are built after the
  // buttons they cover and before the popups.
  eng::GameObject* skins = BuildSkinShopPanel(canvas);
  eng::GameObject* dances = BuildDanceShopPanel(canvas);
  Show(skinsButton, skins);
  Show(dancesButton, dances);

  // The popups over everything.
  eng::RectTransform* tipsRt = UiElement("Tips", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* tips = tipsRt->gameObject()->AddComponent<Tips>();
  tips->ComingSoon = Message("ComingSoon", &tipsRt->transform(), "Coming soon!");
  tips->NotEnoughMoney = Message("NotEnoughMoney", &tipsRt->transform(), "Not enough coins");
  tips->Achievement = Message("Achievement", &tipsRt->transform(), "Achievement unlocked!");
  tips->NotHave = Message("NotHave", &tipsRt->transform(), "You don't own this yet");
  // This text starts empty and hidden and has no panel behind it, so the dark outline is what
  // keeps the white letters readable.
  eng::Text* freeText = UiText("NormalTips", &tipsRt->transform(), {0.5f, 0.5f}, {440, 90}, {0, 120}, "", 28,
                               Color::White());
  freeText->SetOutline(true, Color(0.1f, 0.11f, 0.2f, 0.95f), 2.5f);
  freeText->gameObject()->SetActive(false);
  tips->NoramlTIps = freeText;

  auto* lineupSwitch = canvasGo->AddComponent<LineupWhileShopsClosed>();
  // The path relies on the object names under the stage, so the lookup has to follow
  // BuildMenuCharacter.
  lineupSwitch->lineup = stage->transform().Find("MenuCharacter/Lineup")->gameObject();
  lineupSwitch->skins = skins;
  lineupSwitch->dances = dances;
}

}  // namespace content
