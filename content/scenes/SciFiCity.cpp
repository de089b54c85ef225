// The run scene every jump map is built from, and "Sci-Fi City": the first theme map, the one the game starts in.
#include <cmath>

#include "content/Build.h"
#include "content/Tuning.h"
#include "content/scenes/DesktopPanels.h"
#include "content/scenes/RunScene.h"
#include "content/scenes/Scenes.h"
#include "content/scenes/ThemeProps.h"
#include "content/templates/Templates.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/DynamicBatch.h"
#include "engine/render/StaticBatch.h"
#include "engine/ui/BackAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/core/PlayerPrefsController.h"
#include "game/core/TagPath.h"
#include "game/gameplay/CameraController.h"
#include "game/gameplay/FollowPlayerInTestCamera.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GroundControl.h"
#include "game/gameplay/KillPlayer.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/PlayerModle.h"
#include "game/gameplay/RandomReward.h"
#include "game/gameplay/Reward.h"
#include "game/progression/CreatePlayer.h"
#include "game/ui/GameUI.h"
#include "game/ui/LevelPanel.h"
#include "game/ui/RollText.h"
#include "game/ui/ShowTips.h"
#include "game/ui/Tips.h"

namespace content {
namespace {

using eng::Color;
using eng::Vector2;
using eng::Vector3;

// Content-side helper: a scene object that must wake up (so its components set themselves up) but should not
// be seen at the start, hides itself before its first frame.
struct HideAtStart : eng::Component {
  void Start() override { gameObject()->SetActive(false); }
};

void Lighting(const RunLook& look) {
  eng::RenderSettings::Reset();
  eng::RenderSettings::skyColor = look.sky;
  eng::RenderSettings::horizonColor = look.horizon;
  eng::RenderSettings::fog = true;
  eng::RenderSettings::fogColor = look.fog;
  eng::RenderSettings::fogStartDistance = look.fogStart;
  eng::RenderSettings::fogEndDistance = look.fogEnd;
  eng::RenderSettings::ambientLight = look.ambient;
  eng::GameObject* sun = eng::GameObject::Create("Directional Light");
  sun->transform().SetEulerAngles(look.lightEuler);
  auto* light = sun->AddComponent<eng::Light>();
  light->color = look.light;
  light->shadows = true;
  light->shadowStrength = 0.5f;
}

// The city below the platforms: slate towers with glowing bands and pointed roofs, domes, dishes turning
// on their masts and holograms facing the camera, fading into the fog. Nothing in it is flat-topped or in
// the platforms' pastel colours, so it never passes for something to jump on.
eng::GameObject* City(float floorY) {
  namespace p = props;
  eng::GameObject* city = eng::GameObject::Create("City");
  eng::Transform* root = &city->transform();
  eng::GameObject* floor = p::Floor(root, floorY, Tuning::Colour("look.floor"));
  const std::vector<Color> bodies = {Color::Hex(0x8290AE), Color::Hex(0x95A0BC), Color::Hex(0x7586A6), Color::Hex(0x9C98B8)};
  const std::vector<Color> glows = {Color::Hex(0x7CF0FF), Color::Hex(0xFFE27A), Color::Hex(0xFF8AD8)};
  p::Rng rng{0x5C1F1u};  // a generator of its own: the city must not change the game's random draws
  p::ForEachPlot(rng, floorY, 7, -8, 8, -4, 14, 0.35f, [&](Vector3 foot) {
    const float r = rng.Next();
    if (r < 0.62f) {
      const float h = rng.Range(1.2f, 2.7f);
      p::Tower(root, foot, {rng.Range(1.6f, 3.2f), h, rng.Range(1.6f, 3.2f)}, rng.Pick(bodies), rng.Pick(glows));
    } else if (r < 0.82f) {
      // A rooftop of one of three kinds, drawn each visit.
      p::Variants("Rooftop", root, foot, 0,
                  {[](eng::Transform* t) { p::Dome(t, {0, 0, 0}, 1.4f, Color::Hex(0xB8C4DE)); },
                   [](eng::Transform* t) { p::Dish(t, {0, 0, 0}, 1.6f); },
                   [](eng::Transform* t) {
                     p::Dome(t, {-0.8f, 0, 0}, 0.9f, Color::Hex(0xA8B4D2));
                     p::Dish(t, {1.0f, 0, 0.4f}, 1.2f);
                   }});
    } else if (r < 0.92f) {
      p::Dish(root, foot, rng.Range(1.4f, 2.0f));
    } else {
      p::Dome(root, foot, rng.Range(1.0f, 1.6f), Color::Hex(0xB0BCD8));
    }
  });
  const Vector3 holograms[] = {{-10, 0, 22}, {9, 0, 12}, {-24, 0, 8}, {-4, 0, 44}, {14, 0, 34}, {-30, 0, 30}};
  for (size_t i = 0; i < std::size(holograms); ++i) {
    const Vector3& h = holograms[i];
    p::Hologram(root, {h.x, floorY + 2.4f, h.z}, {1.8f, 1.1f}, glows[i % glows.size()]);
  }
  return floor;
}

eng::ParticleSystem* Effect(const std::string& name, eng::Transform* parent, bool burst, Color colour) {
  eng::GameObject* go = eng::GameObject::Create(name, parent);
  go->transform().SetLocalEulerAngles({-90, 0, 0});
  auto* ps = go->AddComponent<eng::ParticleSystem>();
  ps->startColor = colour;
  ps->lifeStartColor = colour;
  ps->lifeEndColor = Color(colour.r, colour.g, colour.b, 0);
  ps->startSize = 0.14f;
  ps->shape = eng::ParticleShape::Circle;
  if (burst) {
    // The landing puff: a ring of dust along the ground.
    ps->playOnAwake = false;
    ps->duration = 0.4f;
    ps->rateOverTime = 0;
    ps->bursts.push_back({0, 18});
    ps->startSpeed = 1.8f;
    ps->startLifetime = 0.45f;
    ps->shapeRadius = 0.35f;
    ps->gravityModifier = 0.2f;
    ps->maxParticles = 18;  // one burst
  } else {
    // The charge glow: sparks rising around the feet while the finger is held.
    ps->looping = true;
    ps->rateOverTime = 28;
    ps->startSpeed = 0.9f;
    ps->startLifetime = 0.6f;
    ps->shapeRadius = 0.45f;
    ps->gravityModifier = -0.15f;
    ps->maxParticles = 32;  // 28 a second living 0.6 s
    go->SetActive(false);
  }
  ps->ReserveParticles();  // now, not at the first charge
  return ps;
}

eng::GameObject* Player(float groundY) {
  eng::GameObject* player = eng::GameObject::Create("Player");
  player->SetTag(std::string(TagPath::Player));
  player->transform().SetPosition({0, groundY, 0});
  auto* rb = player->AddComponent<eng::Rigidbody>();
  rb->SetMass(Tuning::Float("player.mass"));
  rb->SetFreezeRotation(true);
  auto* cap = player->AddComponent<eng::CapsuleCollider>();
  const float r = Tuning::Float("player.radius"), h = Tuning::Float("player.height");
  cap->SetRadius(r);
  cap->SetHeight(h);
  cap->SetCenter({0, h / 2, 0});
  cap->friction = Tuning::Float("player.friction");  // landings stick instead of sliding off the edge
  // CreatePlayer first: the controller looks for the model among the children before its first frame.
  player->AddComponent<CreatePlayer>();
  auto* pc = player->AddComponent<PlayerController>();
  pc->_jumpParticleSystem = Effect("ChargeFx", &player->transform(), false, Color::Hex(0xBFE8FF));
  pc->_jumpDown = Effect("LandFx", &player->transform(), true, Color::Hex(0xFFFFFF));
  // Where the "+N" of a perfect landing appears: just above the character's head.
  eng::GameObject::Create("RewardPos", &player->transform())->transform().SetLocalPosition({0, 2.0f, 0});
  return player;
}

// A counter on the HUD: a soft pill with an icon and a number. It looks like something to press, so the
// pill and its icon catch the finger: a hold there never charges a jump.
struct Counter {
  eng::GameObject* icon;
  eng::Text* count;
  eng::Text* total;
};
Counter MakeCounter(const std::string& name, eng::Transform* hud, Vector2 pos, const eng::Sprite& sprite, bool withTotal) {
  eng::Image* pill = UiImage(name, hud, {0, 1}, {withTotal ? 176.0f : 150.0f, 54}, pos, Color(1, 1, 1, 0.72f), 27);
  eng::Image* icon = UiImage("Icon", &pill->transform(), {0, 0.5f}, {44, 44}, {30, 0}, Color::White());
  icon->SetSprite(sprite);
  Counter c{icon->gameObject(), nullptr, nullptr};
  c.count = UiText("Count", &pill->transform(), {0, 0.5f}, {90, 44}, {100, 0}, "0", 28, Color::Hex(0x3A4060),
                   eng::TextAnchor::MiddleLeft);
  c.count->SetBold(true);
  c.count->SetWrap(false);
  if (withTotal)
    c.total = UiText("Total", &pill->transform(), {1, 0.5f}, {60, 30}, {-36, -2}, "0", 18, Color::Hex(0x8A90A8),
                     eng::TextAnchor::MiddleRight);
  return c;
}

eng::GameObject* Message(const std::string& name, eng::Transform* layer, const std::string& text) {
  eng::Image* panel = UiImage(name, layer, {0.5f, 0.5f}, {400, 90}, {0, 120}, Color(0.16f, 0.18f, 0.28f, 0.88f), 22);
  UiText("Text", &panel->transform(), {0.5f, 0.5f}, {380, 80}, {0, 0}, text, 26, Color::White());
  panel->gameObject()->SetActive(false);
  return panel->gameObject();
}

// The level's progress at the top, between the counters and the gear: the current level, the bar with
// "N/100" on it, and the next level.
GameUI* ProgressRow(eng::Transform* hud) {
  eng::RectTransform* row = UiElement("Progress", hud, {0.5f, 1}, {250, 48}, {48, -48});
  auto level = [&](const std::string& name, float x, Color colour) {
    eng::Image* disc = UiImage(name, &row->transform(), {0.5f, 0.5f}, {46, 46}, {x, 0}, colour, 23);
    disc->SetRaycastTarget(false);
    eng::Text* t = UiText("Number", &disc->transform(), {0.5f, 0.5f}, {46, 46}, {0, 0}, "0", 22, Color::White());
    t->SetBold(true);
    return t;
  };
  eng::Slider* bar = UiProgressBar("Bar", &row->transform(), {0.5f, 0.5f}, {146, 28}, {0, 0}, Color(1, 1, 1, 0.72f),
                                   Color::Hex(0x4CC38A));
  eng::Text* text = UiText("Text", &bar->transform(), {0.5f, 0.5f}, {146, 28}, {0, 0}, "0/100", 18, Color::Hex(0x3A4060));
  text->SetBold(true);
  auto* levels = row->gameObject()->AddComponent<LevelPanel>();
  levels->m_txt_currentLevel = level("CurrentLevel", -102, Color::Hex(0x5B6CFF));
  levels->m_txt_nextLevel = level("NextLevel", 102, Color::Hex(0xA7B0CE));
  auto* gameUi = row->gameObject()->AddComponent<GameUI>();
  gameUi->_groundCount_Text = text;
  gameUi->_groundCount_Slider = bar;
  return gameUi;
}

// Hints that take turns under the run score, each popping in as it comes.
void RollingTips(eng::Transform* hud) {
  eng::Image* strip = UiImage("RollText", hud, {0.5f, 1}, {340, 46}, {0, -245}, Color(1, 1, 1, 0.6f), 23);
  strip->SetRaycastTarget(false);
  auto* roll = strip->gameObject()->AddComponent<RollText>();
  roll->MaxTime = 4;
  const char* tips[] = {"Land in the centre for bonus coins", "Perfect landings in a row pay more",
                        "Nuts and oil drums open new maps"};
  for (const char* tip : tips) {
    eng::Text* t = UiText("Tip", &strip->transform(), {0.5f, 0.5f}, {330, 40}, {0, 0}, tip, 17, Color::Hex(0x3A4060));
    t->gameObject()->SetActive(roll->texts.empty());
    roll->texts.push_back(t->gameObject());
  }
  static const std::shared_ptr<eng::AnimatorController> pop = [] {
    auto clip = std::make_shared<eng::AnimationClip>("RollText", false);
    clip->Scale("", {{0, {0.85f, 0.85f, 1}}, {0.18f, {1.06f, 1.06f, 1}}, {0.32f, {1, 1, 1}}});
    auto c = std::make_shared<eng::AnimatorController>("RollText");
    c->AddState("RollText", clip);
    return c;
  }();
  strip->gameObject()->AddComponent<eng::Animator>()->SetController(pop);
}

// The way back to the start menu, under the settings gear.
void HomeButton(eng::Transform* hud, GameUI* gameUi) {
  eng::Image* img = UiImage("HomeButton", hud, {1, 1}, {72, 72}, {-56, -140}, Color(1, 1, 1, 0.8f), 36);
  UiText("Icon", &img->transform(), {0.5f, 0.5f}, {72, 72}, {0, 3}, "\xE2\x8C\x82", 42, Color::Hex(0x3A4060));
  eng::Handle<GameUI> handle(gameUi);
  img->gameObject()->AddComponent<eng::Button>()->onClick.AddListener([handle] {
    if (GameUI* g = handle.Get()) g->OnBackHome();
  });
}

void Hud(eng::GameObject* player, eng::GameObject* testCamera, eng::GameObject* camera, GameManager* gm) {
  eng::GameObject* canvasGo = eng::GameObject::Create("Canvas");
  canvasGo->SetLayer(eng::layers::UI);
  // The HUD is laid out for portrait; in a wider window it keeps its size instead of growing over the run.
  canvasGo->AddComponent<eng::Canvas>()->SetScaleMode(eng::Canvas::ScaleMode::FitInside);
  eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();

  eng::RectTransform* hudRt = UiElement("HUD", &canvasGo->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
  hudRt->Stretch();
  eng::Transform* hud = &hudRt->transform();

  Counter coins = MakeCounter("CoinCounter", hud, {100, -48}, CoinSprite(), false);
  Counter tools = MakeCounter("ToolCounter", hud, {100, -110}, NutSprite(), true);
  Counter oils = MakeCounter("OllCounter", hud, {100, -172}, OilDrumSprite(), true);

  eng::Text* score = UiText("Score", hud, {0.5f, 1}, {260, 120}, {0, -150}, "0", 88, Color::White());
  score->SetBold(true);
  score->SetRaycastTarget(true);  // the big number is a counter too: pressing it must not charge
  score->SetShadow(true, Color(0.2f, 0.25f, 0.45f, 0.35f), {0, -4});
  // White on a snowfield or a pale sky would vanish: a dark outline keeps the number legible everywhere.
  score->SetOutline(true, Color(0.16f, 0.19f, 0.34f, 0.85f), 3.0f);
  UiElement("WinBurst", hud, {0.5f, 0.5f}, {10, 10}, {0, 80});

  // The follow view's switch, bottom right; locked until the player has more than three stars.
  eng::Image* camBtn = UiImage("CameraButton", hud, {1, 0}, {92, 92}, {-66, 66}, Color(1, 1, 1, 0.8f), 46);
  auto* button = camBtn->gameObject()->AddComponent<eng::Button>();
  button->SetInteractable(false);
  UiText("Label", &camBtn->transform(), {0.5f, 0.5f}, {90, 40}, {0, 8}, "VIEW", 20, Color::Hex(0x3A4060))->SetBold(true);
  eng::Text* lock = UiText("Lock", &camBtn->transform(), {0.5f, 0.5f}, {90, 30}, {0, -20}, "4 \xE2\x98\x85", 16,
                           Color::Hex(0x8A90A8));
  auto* follow = testCamera->GetComponent<FollowPlayerInTestCamera>();
  follow->m_changeCamera = button;
  follow->m_text = lock;
  eng::Handle<FollowPlayerInTestCamera> followHandle(follow);
  button->onClick.AddListener([followHandle] {
    if (FollowPlayerInTestCamera* f = followHandle.Get()) f->OnCLickChangeCamera();
  });

  // Popups.
  eng::RectTransform* tipsRt = UiElement("Tips", &canvasGo->transform(), {0.5f, 0.5f}, {0, 0}, {0, 0});
  tipsRt->Stretch();
  auto* tips = tipsRt->gameObject()->AddComponent<Tips>();
  tips->ComingSoon = Message("ComingSoon", &tipsRt->transform(), "Coming soon!");
  tips->NotEnoughMoney = Message("NotEnoughMoney", &tipsRt->transform(), "Not enough coins");
  tips->Achievement = Message("Achievement", &tipsRt->transform(), "Achievement unlocked!");
  tips->NotHave = Message("NotHave", &tipsRt->transform(), "You don't own this yet");
  // The free-text popup is shown by activating its text's own object, so the text stands alone: outlined to
  // read over any background.
  eng::Text* freeText = UiText("NormalTips", &tipsRt->transform(), {0.5f, 0.5f}, {440, 90}, {0, 120}, "", 28,
                               Color::White());
  freeText->SetBold(true);
  freeText->SetWrap(true);
  freeText->SetOutline(true, Color(0.1f, 0.11f, 0.2f, 0.95f), 2.5f);
  freeText->gameObject()->SetActive(false);
  tips->NoramlTIps = freeText;

  // The first-run help picture, low on the screen so that the rest of it can already be pressed.
  eng::Image* help = UiImage("HelpImage", &tipsRt->transform(), {0.5f, 0}, {460, 170}, {0, 190}, Color(1, 1, 1, 0.92f), 26);
  UiText("Text", &help->transform(), {0.5f, 1}, {430, 90}, {0, -55},
         "Press and hold to charge,\nrelease to leap to the next platform!", 24, Color::Hex(0x3A4060));
  eng::Image* ok = UiImage("OK", &help->transform(), {0.5f, 0}, {140, 48}, {0, 38}, Color::Hex(0x5B6CFF), 24);
  UiText("Label", &ok->transform(), {0.5f, 0.5f}, {140, 48}, {0, 0}, "OK", 24, Color::White())->SetBold(true);
  auto* showTips = tipsRt->gameObject()->AddComponent<ShowTips>();
  showTips->tipsImage = help->gameObject();
  auto* okButton = ok->gameObject()->AddComponent<eng::Button>();
  eng::Handle<ShowTips> showTipsHandle(showTips);
  eng::Handle<eng::GameObject> helpHandle(help->gameObject());
  okButton->onClick.AddListener([showTipsHandle, helpHandle] {
    if (ShowTips* t = showTipsHandle.Get()) t->OnClickOKButton();
    if (eng::GameObject* h = helpHandle.Get()) h->SetActive(false);
  });

  GameUI* gameUi = ProgressRow(hud);
  RollingTips(hud);
  HomeButton(hud, gameUi);
  const ResultLabels panels = BuildResultPanels(&canvasGo->transform(), camera);

  BuildDesktopPanels(&canvasGo->transform());
  // Back closes the help picture like its OK button (added after the panels' so it comes first).
  eng::Handle<eng::Button> okHandle(okButton);
  help->gameObject()->AddComponent<eng::BackAction>()->onBack.AddListener([okHandle] {
    if (eng::Button* b = okHandle.Get()) b->Click();
  });

  // The run's reward counters.
  auto* reward = canvasGo->AddComponent<Reward>();
  reward->m_coinCount = coins.count;
  reward->m_toolCount = tools.total;
  reward->m_ollDrumCount = oils.total;
  reward->HaveTempView = true;
  reward->txt_tempToolCount = tools.count;
  reward->txt_tempOllCount = oils.count;
  reward->txt_tempSorceCount = score;
  reward->m_coinTarget = coins.icon;
  reward->m_toolTarget = tools.icon;
  reward->m_ollDrumTarget = oils.icon;
  reward->_rewardPos = player->transform().Find("RewardPos")->gameObject();
  reward->m_gameManager = gm;
  reward->txt_GameOverToolCountView = panels.overTools;
  reward->txt_GameOverOllCountView = panels.overOils;
  reward->txt_GameOverCoinCountView = panels.overCoins;
  reward->txt_GameOverBestView = panels.overBest;
  reward->txt_GameOverScoreView = panels.overScore;
  reward->txt_GameWinToolCountView = panels.winTools;
  reward->txt_GameWinOllCountView = panels.winOils;
  reward->txt_GameWinCoinCountView = panels.winCoins;
  reward->txt_GameWinBestView = panels.winBest;
  reward->txt_GameWinScoreView = panels.winScore;
}

}  // namespace

void BuildRunScene(const RunLook& look) {
  const float groundY = Tuning::Float("ground._downForce");  // platforms rest at the top of their rise
  eng::Physics::SetGravity({0, Tuning::Float("world.gravity"), 0});
  Lighting(look);
  SetPlatformLook(look.platforms ? *look.platforms : DefaultPlatformLook());
  eng::GameObject* floor = look.scenery ? look.scenery(Tuning::Float("world.failAreaDepth")) : nullptr;
  if (floor) {
    // The scenery never moves: merge it below its root, all but the floor, whose colour the run changes.
    eng::Transform* root = &floor->transform();
    while (root->parent()) root = root->parent();
    eng::GameObject* keep[] = {floor};
    eng::StaticBatch::Combine(root->gameObject(), keep, 64);
    // What moves in it (spinning signs, birds, props picked at random) is drawn in a few batches per area.
    auto* moving = root->gameObject()->AddComponent<eng::DynamicBatch>();
    moving->movingOnly = true;
    moving->cellSize = 16;
    moving->shadowCellSize = 32;
    moving->keep = {floor};
  }

  // Tuning singletons and the run manager. The generator faces +Z, so platforms go ahead (+Z) or left (-X).
  eng::GameObject* tuning = eng::GameObject::Create("PlayerModle");
  auto* pm = tuning->AddComponent<PlayerModle>();
  pm->_maxTimer = Tuning::Float("player._maxTimer");
  pm->_jumpForce = Tuning::Float("player._jumpForce");
  pm->_g = Tuning::Float("player._g");
  pm->_upForce = Tuning::Float("player._upForce");

  eng::GameObject* start = BuildStartGround();
  start->transform().SetPosition({0, groundY, 0});
  if (auto* gc = start->GetComponent<GroundControl>()) {
    gc->_isRewarded = true;  // standing on the start platform is not a landing
    gc->_canCreateGround = true;  // but its first contact places the first platform
  }

  eng::GameObject* manager = eng::GameObject::Create("GameManager");
  auto* gm = manager->AddComponent<GameManager>();
  auto* gen = manager->AddComponent<GameController>();
  gen->m_gameManager = gm;
  gen->_startGround = start;
  gen->Hight = Tuning::Float("generator.Hight");
  manager->AddComponent<RandomReward>();
  BuildBoardObjects();

  eng::GameObject* player = Player(groundY);

  // Everything that falls past the platforms ends on this slab.
  eng::GameObject* fail = eng::GameObject::Create("FailArea");
  fail->transform().SetPosition({0, Tuning::Float("world.failAreaDepth") - 0.5f, 0});
  fail->AddComponent<eng::BoxCollider>()->SetSize({4000, 1, 4000});
  fail->AddComponent<KillPlayer>();

  // The camera and its two viewpoints. The camera looks along the diagonal between the two directions a
  // platform can take, so both run up the screen; each viewpoint frames the standing platform and the next one.
  const eng::Quaternion view = eng::FromEuler({Tuning::Float("camera.pitch"), Tuning::Float("camera.yaw"), 0});
  const Vector3 back = -(view * Vector3(0, 0, 1)) * Tuning::Float("camera.distance");
  const float halfStep = 3.75f;  // half the mean distance between platforms
  const Vector3 p0 = player->transform().position();
  eng::GameObject* points = eng::GameObject::Create("CameraPoints");
  eng::GameObject* ahead = eng::GameObject::Create("AheadView", &points->transform());
  ahead->transform().SetPosition(p0 + Vector3(0, 0, halfStep) + back);
  eng::GameObject* left = eng::GameObject::Create("LeftView", &points->transform());
  left->transform().SetPosition(p0 + Vector3(-halfStep, 0, 0) + back);
  eng::GameObject* camGo = eng::GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  camGo->transform().SetPosition(ahead->transform().position());
  camGo->transform().SetRotation(view);
  auto* cam = camGo->AddComponent<eng::Camera>();
  cam->fieldOfView = Tuning::Float("camera.fieldOfView");
  cam->nearClipPlane = 0.5f;
  cam->farClipPlane = 200;
  auto* cc = camGo->AddComponent<CameraController>();
  cc->_leftPos = ahead;
  cc->_rightPos = left;
  cc->_target = player;

  // The optional follow view: an inset in the top right corner, switched by the HUD button.
  eng::GameObject* testCam = eng::GameObject::Create("TestCamera");
  testCam->transform().SetPosition(player->transform().position() + Vector3(-6, 7.5f, -6));
  testCam->transform().SetEulerAngles({38, 45, 0});
  auto* tc = testCam->AddComponent<eng::Camera>();
  tc->fieldOfView = 50;
  tc->depth = 1;
  tc->rect = {0.62f, 0.64f, 0.34f, 0.2f};
  auto* follow = testCam->AddComponent<FollowPlayerInTestCamera>();
  follow->m_playerTrans = player;
  follow->m_followSpeed = Tuning::Float("camera.testFollowSpeed");
  testCam->AddComponent<HideAtStart>();

  Hud(player, testCam, camGo, gm);
  BuildAdObjects();

  BuildRunFeedback(floor, eng::GameObject::Find("Directional Light"),
                   look.floorColours.empty() ? Tuning::Colours("look.floorColours") : look.floorColours);
}

void BuildSciFiCity() {
  RunLook look;
  look.sky = Tuning::Colour("look.sky");
  look.horizon = eng::Lerp(look.sky, Color::White(), 0.6f);
  look.fog = Tuning::Colour("look.fog");
  look.fogStart = Tuning::Float("look.fogStart");
  look.fogEnd = Tuning::Float("look.fogEnd");
  look.ambient = Tuning::Colour("look.ambient");
  look.light = Tuning::Colour("look.light");
  look.lightEuler = Tuning::Vec3("look.lightEuler");
  look.scenery = City;
  BuildRunScene(look);
}

}  // namespace content
