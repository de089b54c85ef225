#include "content/scenes/DesktopPanels.h"

#include <cmath>
#include <functional>

#include "content/Build.h"
#include "engine/app/App.h"
#include "engine/app/Settings.h"
#include "engine/core/Time.h"
#include "engine/render/Texture.h"
#include "engine/ui/BackAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/ui/ToggleManage.h"

namespace content {
namespace {

using eng::Color;

// A switch picture, 128×64: a rounded track with its knob at the right (on) or the left (off).
std::vector<uint8_t> SwitchPixels(bool on) {
  const int w = 128, h = 64;
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
  const Color track = on ? Color::Hex(0x4CC38A) : Color::Hex(0x5A607A);
  const float knobX = on ? w - h / 2.0f : h / 2.0f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float fx = x + 0.5f, fy = y + 0.5f, r = h / 2.0f;
      float cx = std::clamp(fx, r, w - r);
      float dTrack = std::hypot(fx - cx, fy - r) - (r - 1);
      float dKnob = std::hypot(fx - knobX, fy - r) - (r - 7);
      Color c = dKnob < 0 ? Color::White() : track;
      c.a = eng::Clamp01(0.5f - dTrack);
      uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
      p[0] = uint8_t(std::lround(c.r * 255)), p[1] = uint8_t(std::lround(c.g * 255));
      p[2] = uint8_t(std::lround(c.b * 255)), p[3] = uint8_t(std::lround(c.a * 255));
    }
  return px;
}
// Painted when first drawn: a run with nothing to draw never pays for it.
eng::Sprite SwitchSprite(bool on) {
  return eng::Sprite(std::make_shared<eng::Texture>(128, 64, [on] { return SwitchPixels(on); }));
}

eng::Button* PanelButton(const std::string& name, eng::Transform* parent, eng::Vector2 pos, const std::string& label,
                         Color colour) {
  eng::Image* img = UiImage(name, parent, {0.5f, 0}, {150, 56}, pos, colour, 28);
  UiText("Label", &img->transform(), {0.5f, 0.5f}, {150, 56}, {0, 0}, label, 24, Color::White())->SetBold(true);
  return img->gameObject()->AddComponent<eng::Button>();
}

// While a panel is open the run waits: no flight lands and no fall ends behind it. A count, so two panels
// open at once (the question over the settings) hold time until the last one closes.
struct HoldsGameTime : eng::Component {
  static inline int open = 0;
  void OnEnable() override {
    if (open++ == 0) eng::Time::SetTimeScale(0);
  }
  void OnDisable() override {
    if (--open == 0) eng::Time::SetTimeScale(1);
  }
};

// A full-screen layer that takes every press (nothing behind it is charged), with a card in the middle.
eng::Image* Modal(const std::string& name, eng::Transform* canvas, eng::Vector2 cardSize, eng::Image*& card) {
  eng::Image* layer = UiImage(name, canvas, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color(0.12f, 0.14f, 0.24f, 0.55f));
  layer->rectTransform()->Stretch();
  layer->gameObject()->AddComponent<HoldsGameTime>();
  card = UiImage("Card", &layer->transform(), {0.5f, 0.5f}, cardSize, {0, 20}, Color(1, 1, 1, 0.96f), 28);
  return layer;
}

// One row of the settings panel: a label and a switch bound to a setting.
eng::Toggle* SwitchRow(eng::Transform* card, float y, const std::string& label, bool on, std::function<void(bool)> set) {
  UiText(label, card, {0, 1}, {230, 56}, {150, y}, label, 26, Color::Hex(0x3A4060), eng::TextAnchor::MiddleLeft);
  eng::Image* pic = UiImage(label + "Switch", card, {1, 1}, {96, 48}, {-86, y}, Color::White(), 24);
  auto* manage = pic->gameObject()->AddComponent<ToggleManage>();
  manage->_green = SwitchSprite(true);
  manage->_dark = SwitchSprite(false);
  auto* toggle = pic->gameObject()->AddComponent<eng::Toggle>();
  toggle->SetIsOnWithoutNotify(on);
  manage->OnChangeImage(on);
  eng::Handle<ToggleManage> manageHandle(manage);
  toggle->onValueChanged.AddListener([manageHandle, set](bool isOn) {
    if (ToggleManage* m = manageHandle.Get()) m->OnChangeImage(isOn);
    set(isOn);
  });
  return toggle;
}

bool KeyboardFocus() {
  eng::EventSystem* es = eng::EventSystem::current();
  return es && es->selected();
}

void Focus(eng::GameObject* go) {
  if (eng::EventSystem* es = eng::EventSystem::current())
    if (go) es->SetSelected(go->GetComponent<eng::Selectable>());
}

}  // namespace

void BuildDesktopPanels(eng::Transform* canvas) {
  const eng::SettingsValues& now = eng::Settings::Values();

  // The gear first, so that the panels (made after it) cover it.
  eng::Image* gear = UiImage("SettingsButton", canvas, {1, 1}, {72, 72}, {-56, -56}, Color(1, 1, 1, 0.8f), 36);
  UiText("Icon", &gear->transform(), {0.5f, 0.5f}, {72, 72}, {0, 2}, "\xE2\x9A\x99", 44, Color::Hex(0x3A4060));
  eng::Button* gearButton = gear->gameObject()->AddComponent<eng::Button>();

  // Settings.
  eng::Image* settingsCard = nullptr;
  eng::Image* settings = Modal("SettingsPanel", canvas, {440, 420}, settingsCard);
  eng::Transform* card = &settingsCard->transform();
  UiText("Title", card, {0.5f, 1}, {400, 60}, {0, -44}, "Settings", 32, Color::Hex(0x3A4060))->SetBold(true);
  eng::Toggle* first =
      SwitchRow(card, -110, "Sound effects", now.soundEffects, [](bool on) { eng::Settings::SetSoundEffects(on); });
  SwitchRow(card, -172, "Music", now.music, [](bool on) { eng::Settings::SetMusic(on); });
  SwitchRow(card, -234, "Vibration", now.vibration, [](bool on) { eng::Settings::SetVibration(on); });
  eng::Toggle* full = SwitchRow(card, -296, "Fullscreen", now.fullscreen, [](bool on) { eng::Settings::SetFullscreen(on); });
  // F11 changes the setting too; the switch follows it while the panel lives.
  eng::Handle<eng::Toggle> fullHandle(full);
  int listener = eng::Settings::AddListener([fullHandle](const eng::SettingsValues& v) {
    if (eng::Toggle* t = fullHandle.Get(); t && t->isOn() != v.fullscreen) t->SetIsOn(v.fullscreen);
  });
  struct DropListener : eng::Component {
    int id = 0;
    void OnDestroy() override { eng::Settings::RemoveListener(id); }
  };
  settings->gameObject()->AddComponent<DropListener>()->id = listener;
  eng::Button* close = PanelButton("Close", card, {0, 50}, "Close", Color::Hex(0x5B6CFF));
  eng::Handle<eng::GameObject> settingsHandle(settings->gameObject());
  eng::Handle<eng::GameObject> gearHandle(gear->gameObject()), firstHandle(first->gameObject());
  // A keyboard or pad player keeps the focus: on the first switch when the panel opens, back on the gear
  // when it closes.
  auto hideSettings = [settingsHandle, gearHandle] {
    const bool keyboard = KeyboardFocus();
    if (eng::GameObject* p = settingsHandle.Get()) p->SetActive(false);
    if (keyboard) Focus(gearHandle.Get());
  };
  close->onClick.AddListener(hideSettings);
  settings->gameObject()->AddComponent<eng::BackAction>()->onBack.AddListener(hideSettings);
  settings->gameObject()->SetActive(false);

  gearButton->onClick.AddListener([settingsHandle, firstHandle] {
    const bool keyboard = KeyboardFocus();
    if (eng::GameObject* p = settingsHandle.Get()) p->SetActive(true);
    if (keyboard) Focus(firstHandle.Get());
  });

  // Leaving the game: what back means when nothing else is open.
  eng::Image* quitCard = nullptr;
  eng::Image* quit = Modal("QuitConfirm", canvas, {420, 220}, quitCard);
  UiText("Question", &quitCard->transform(), {0.5f, 1}, {400, 80}, {0, -60}, "Quit the game?", 32,
         Color::Hex(0x3A4060))->SetBold(true);
  eng::Button* yes = PanelButton("Yes", &quitCard->transform(), {-90, 54}, "Yes", Color::Hex(0xE0604E));
  eng::Button* no = PanelButton("No", &quitCard->transform(), {90, 54}, "No", Color::Hex(0x5B6CFF));
  eng::Handle<eng::GameObject> quitHandle(quit->gameObject());
  auto hideQuit = [quitHandle] {
    if (eng::GameObject* p = quitHandle.Get()) p->SetActive(false);
  };
  yes->onClick.AddListener([] { eng::App::Quit(); });
  no->onClick.AddListener(hideQuit);
  quit->gameObject()->AddComponent<eng::BackAction>()->onBack.AddListener(hideQuit);
  quit->gameObject()->SetActive(false);

  eng::Handle<eng::GameObject> noHandle(no->gameObject());
  // On the canvas itself, enabled before any panel, so every open panel comes first.
  canvas->gameObject()->AddComponent<eng::BackAction>()->onBack.AddListener([quitHandle, noHandle] {
    if (eng::GameObject* p = quitHandle.Get()) p->SetActive(true);
    Focus(noHandle.Get());  // the safe answer has the focus
  });
}

}  // namespace content
