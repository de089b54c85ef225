// The run's two result panels. Both carry the score count-up, the progress bar with its star and the
// new-best marker; the numbers on them are kept current by the reward counters while the run goes on.
#include <string>

#include "content/Build.h"
#include "content/scenes/RunScene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/gameplay/ShowNewBest.h"
#include "game/ui/GameOVerPanel.h"
#include "game/ui/GameWin.h"
#include "game/ui/UIManager.h"
#include "game/ui/WinFailText.h"

namespace content {
namespace {

using eng::Color;
using eng::Vector2;

const Color kInk = Color::Hex(0x3A4060);
const Color kMuted = Color::Hex(0x7A809A);
const Color kVideo = Color::Hex(0xFF8A3D);
const Color kMain = Color::Hex(0x5B6CFF);

// A button of a panel wired to one handler of the panel's component.
template <class C, void (C::*Handler)()>
eng::Button* PanelButton(const std::string& name, eng::Transform* card, float y, Vector2 size, const std::string& label,
                         int fontSize, Color colour, C* owner) {
  // A raised key: the button's own image is the darker lip, the face sits on it and is what the press tints.
  constexpr float kLip = 6;
  eng::Image* img = UiImage(name, card, {0.5f, 0}, {size.x, size.y + kLip}, {0, y - kLip / 2},
                            eng::Lerp(colour, Color::Black(), 0.28f), size.y / 2);
  eng::Image* face = UiImage("Face", &img->transform(), {0.5f, 1}, size, {0, -size.y / 2}, colour, size.y / 2);
  face->SetRaycastTarget(false);
  UiText("Label", &face->transform(), {0.5f, 0.5f}, size, {0, 0}, label, fontSize, Color::White())->SetBold(true);
  auto* button = img->gameObject()->AddComponent<eng::Button>();
  button->SetTargetGraphic(face);
  eng::Handle<C> handle(owner);
  button->onClick.AddListener([handle] {
    if (C* c = handle.Get()) (c->*Handler)();
  });
  return button;
}

// One pickup count of a panel: an icon and its number.
eng::Text* PickupCount(const std::string& name, eng::Transform* card, float x, float y, const eng::Sprite& sprite) {
  eng::RectTransform* group = UiElement(name, card, {0.5f, 1}, {130, 48}, {x, y});
  eng::Image* icon = UiImage("Icon", &group->transform(), {0, 0.5f}, {40, 40}, {24, 0}, Color::White());
  icon->SetSprite(sprite);
  icon->SetRaycastTarget(false);
  eng::Text* n = UiText("Count", &group->transform(), {0, 0.5f}, {80, 44}, {92, 0}, "0", 28, kInk,
                        eng::TextAnchor::MiddleLeft);
  n->SetBold(true);
  n->SetWrap(false);
  return n;
}

struct PanelParts {
  eng::GameObject* root;
  eng::Transform* card;
  eng::Text *score, *best, *coins, *tools, *oils;
};

// The shared face of both panels: dimmed run behind, a card with a title, the star, the counted-up score,
// the new-best marker, the best score, the progress bar and the pickups.
PanelParts Panel(const std::string& name, eng::Transform* canvas, const std::string& title, Color titleColour,
                 Color starColour, float dimming) {
  PanelParts p{};
  eng::Image* dim = UiImage(name, canvas, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color(0.12f, 0.14f, 0.26f, dimming));
  dim->rectTransform()->Stretch();  // catches every press: nothing is charged behind a panel
  p.root = dim->gameObject();
  eng::Image* card = UiImage("Card", &dim->transform(), {0.5f, 0.5f}, {470, 700}, {0, 10}, Color::White(), 32);
  p.card = &card->transform();
  UiText("Title", p.card, {0.5f, 1}, {440, 60}, {0, -52}, title, 38, titleColour)->SetBold(true);

  eng::Text* star = UiText("Star", p.card, {0.5f, 1}, {120, 100}, {0, -130}, "\xE2\x98\x85", 84, starColour);
  star->SetShadow(true, Color(0.2f, 0.25f, 0.45f, 0.25f), {0, -3});
  star->gameObject()->SetActive(false);

  p.score = UiText("Score", p.card, {0.5f, 1}, {300, 90}, {0, -225}, "0", 72, kInk);
  p.score->SetBold(true);
  eng::Image* newBest = UiImage("NewBest", p.card, {0.5f, 1}, {132, 36}, {150, -190}, Color::Hex(0xFF5C8A), 18);
  newBest->SetRaycastTarget(false);
  UiText("Label", &newBest->transform(), {0.5f, 0.5f}, {132, 36}, {0, 0}, "NEW BEST!", 18, Color::White())->SetBold(true);
  newBest->transform().SetLocalEulerAngles({0, 0, 8});
  newBest->gameObject()->SetActive(false);

  UiText("BestCaption", p.card, {0.5f, 1}, {120, 34}, {-64, -288}, "Best", 22, kMuted, eng::TextAnchor::MiddleRight);
  p.best = UiText("Best", p.card, {0.5f, 1}, {120, 34}, {64, -288}, "0", 22, kMuted, eng::TextAnchor::MiddleLeft);
  p.best->SetBold(true);

  eng::Slider* bar = UiProgressBar("Progress", p.card, {0.5f, 1}, {360, 22}, {0, -336}, Color::Hex(0xE3E7F3),
                                 Color::Hex(0x4CC38A));

  p.coins = PickupCount("Coins", p.card, -140, -400, CoinSprite());
  p.tools = PickupCount("Tools", p.card, 0, -400, NutSprite());
  p.oils = PickupCount("OilDrums", p.card, 140, -400, OilDrumSprite());

  auto* text = p.root->AddComponent<WinFailText>();
  text->txt_Sorce = p.score;
  text->slider = bar;
  text->Star = star->gameObject();
  p.root->AddComponent<ShowNewBest>()->NewBest = newBest->gameObject();
  return p;
}

// Confetti in front of the camera, shown with the win panel: four colours drifting down from the top of
// the view, on both sides of the card and through the dimmed run behind it.
eng::GameObject* Celebration(eng::GameObject* camera) {
  eng::GameObject* root = eng::GameObject::Create("Celebration", camera ? &camera->transform() : nullptr);
  root->transform().SetLocalPosition({0, 4.2f, 12});  // 12 units ahead the view is about 9.2 high and 5.2 wide
  const uint32_t colours[] = {0xFFD34D, 0xFF5C8A, 0x5BC8FF, 0x7BE08A};
  int i = 0;
  for (uint32_t c : colours) {
    eng::GameObject* go = eng::GameObject::Create("Confetti", &root->transform());
    go->transform().SetLocalPosition({(float(i) - 1.5f) * 1.6f, 0, 0});
    auto* ps = go->AddComponent<eng::ParticleSystem>();
    ps->SetRandomSeed(0xC0FFEEu + uint32_t(i++));
    ps->startColor = Color::Hex(c);
    ps->lifeStartColor = Color::White();
    ps->lifeEndColor = Color(1, 1, 1, 0);
    ps->startSize = 0.26f;
    ps->shape = eng::ParticleShape::Sphere;
    ps->shapeRadius = 0.8f;
    ps->startSpeed = 1.6f;
    ps->startLifetime = 3.2f;
    ps->gravityModifier = 0.22f;
    ps->duration = 3;
    ps->rateOverTime = 10;
    ps->bursts.push_back({0, 30});
    ps->maxParticles = 64;  // the burst and a cycle's trickle
    ps->ReserveParticles();
  }
  root->SetActive(false);
  return root;
}

// The lookups that the UI's raycasts and layout make on every object of a panel, made now: each object
// remembers its answers, so the first frames of an opened panel allocate nothing for them.
void PrimeLookups(eng::GameObject* go) {
  go->GetComponent<eng::Canvas>();
  go->GetComponent<eng::CanvasGroup>();
  go->GetComponent<eng::RectMask>();
  go->GetComponent<eng::RectTransform>();
  go->GetComponent<eng::Text>();
  eng::Transform& t = go->transform();
  for (int i = 0; i < t.childCount(); ++i) PrimeLookups(t.GetChild(i)->gameObject());
}

}  // namespace

ResultLabels BuildResultPanels(eng::Transform* canvas, eng::GameObject* camera) {
  ResultLabels labels;

  PanelParts over = Panel("GameOverPanel", canvas, "GAME OVER", Color::Hex(0xE0503A), Color::Hex(0xC9CEDD), 0.5f);
  auto* overPanel = over.root->AddComponent<GameOVerPanel>();
  PanelButton<GameOVerPanel, &GameOVerPanel::OnContinue>("ContinueButton", over.card, 200, {380, 70},
                                                         "\xE2\x96\xB6  CONTINUE", 28, kVideo, overPanel);
  PanelButton<GameOVerPanel, &GameOVerPanel::LookRvRecevie>("KeepButton", over.card, 120, {380, 62},
                                                            "\xE2\x96\xB6  KEEP THE PICKUPS", 24, Color::Hex(0x2FB5A3), overPanel);
  PanelButton<GameOVerPanel, &GameOVerPanel::ResetGame>("RetryButton", over.card, 44, {220, 58}, "RETRY", 26, kMain,
                                                        overPanel);
  over.root->SetActive(false);
  labels.overScore = over.score;
  labels.overBest = over.best;
  labels.overCoins = over.coins;
  labels.overTools = over.tools;
  labels.overOils = over.oils;

  PanelParts win = Panel("GameWinPanel", canvas, "LEVEL COMPLETE!", Color::Hex(0x4CC38A), Color::Hex(0xFFC83D), 0.3f);
  auto* winPanel = win.root->AddComponent<GameWin>();
  PanelButton<GameWin, &GameWin::LookRvDoubleRecevie>("DoubleButton", win.card, 200, {380, 70},
                                                      "\xE2\x96\xB6  DOUBLE \xC3\x97" "2", 28, kVideo, winPanel);
  PanelButton<GameWin, &GameWin::OnLickCLAIM>("ClaimButton", win.card, 120, {380, 62}, "CLAIM", 28, kMain, winPanel);
  PanelButton<GameWin, &GameWin::OnWinGoHomeClick>("HomeButton", win.card, 44, {220, 58}, "HOME", 24,
                                                   Color::Hex(0x9AA2BC), winPanel);
  win.root->SetActive(false);
  labels.winScore = win.score;
  labels.winBest = win.best;
  labels.winCoins = win.coins;
  labels.winTools = win.tools;
  labels.winOils = win.oils;

  PrimeLookups(over.root);
  PrimeLookups(win.root);
  // The count-ups' two sequences come from the tween pool when a panel first opens.
  eng::TweenManager::Reserve(64, 16);

  auto* ui = canvas->gameObject()->AddComponent<UIManager>();
  ui->GameOverPanel = over.root;
  ui->GameWinPanel = win.root;
  ui->ParticalSyatemObject = Celebration(camera);
  return labels;
}

}  // namespace content
