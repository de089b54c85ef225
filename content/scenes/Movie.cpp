// "Movie": the intro, about ten seconds drawn by the engine. The worn character leaps across a short run of
// platforms to a golden win platform while the three rules of the game appear one by one, then the title.
// A skip button, a tap anywhere or back ends it at once; every ending counts as a viewing.
#include <cmath>
#include <string>
#include <vector>

#include "content/Build.h"
#include "content/Tuning.h"
#include "content/scenes/Scenes.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/BackAction.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PlayerPrefsController.h"
#include "game/ui/StartGameBlack.h"

namespace content {
namespace {

using eng::Color;
using eng::Vector2;
using eng::Vector3;

constexpr float kLength = 10.0f;   // seconds
constexpr float kFirstHop = 0.7f;  // the character stands a moment first
constexpr float kHop = 1.5f;       // charge, flight and landing of one hop
constexpr float kCharge = 0.55f, kFlight = 0.6f;

// One caption: shown between its times, fading in and out.
struct Caption {
  eng::Handle<eng::CanvasGroup> group;
  float from, to;
  bool pop;  // grows in (the title)
};

// Runs the intro: the character's hops, the camera, the captions, and the end.
struct IntroDirector : eng::Component {
  std::vector<Vector3> platforms;  // tops of the platforms, in hop order; the last is the win platform
  std::vector<eng::Handle<eng::GameObject>> platformObjects;
  eng::Handle<eng::GameObject> character;
  eng::Handle<eng::GameObject> camera;
  eng::Handle<eng::ParticleSystem> confetti;
  std::vector<Caption> captions;
  eng::Handle<StartGameBlack> ender;
  float t = 0;
  bool ended = false;
  bool burst = false;
  Vector3 camPos{0, 0, 0};

  void End() {
    if (ended) return;
    ended = true;
    if (StartGameBlack* s = ender.Get()) s->PlayMovieEnd();
  }

  // Where the character is at time t, its squash (y scale) and how far it has turned over.
  void Pose(float time, Vector3& pos, float& squash, float& flip, Vector3& facing, int& onPlatform) const {
    const int hops = int(platforms.size()) - 1;
    float local = time - kFirstHop;
    int hop = local < 0 ? -1 : int(local / kHop);
    squash = 1, flip = 0;
    if (hop < 0 || hop >= hops) {
      const size_t at = hop < 0 ? 0 : size_t(hops);
      pos = platforms[at];
      onPlatform = int(at);
      facing = at + 1 < platforms.size() ? platforms[at + 1] - platforms[at] : platforms[at] - platforms[at - 1];
      if (hop >= hops) {  // the win: turn to the viewer, with a little hop of joy now and then
        const float since = local - float(hops) * kHop;
        const float w = std::fmod(since, 0.9f);
        pos.y += 0.35f * std::max(0.0f, std::sin(w / 0.9f * 3.14159f));
        facing = eng::Lerp(glm::normalize(facing), glm::normalize(Vector3(5.2f, 0, -5.6f)), eng::Clamp01(since / 0.5f));
      }
      return;
    }
    const float h = local - float(hop) * kHop;
    const Vector3 a = platforms[size_t(hop)], b = platforms[size_t(hop) + 1];
    facing = b - a;
    if (h < kCharge) {  // charging: squash down
      pos = a;
      squash = 1 - 0.32f * (h / kCharge);
      onPlatform = hop;
    } else if (h < kCharge + kFlight) {  // the leap: an arc, with a somersault on every other hop
      const float u = (h - kCharge) / kFlight;
      pos = eng::Lerp(a, b, u);
      pos.y += 2.2f * 4 * u * (1 - u);
      squash = 1 + 0.12f * std::sin(u * 3.14159f);
      flip = hop % 2 == 1 ? u * 360.0f : 0;
      onPlatform = -1;
    } else {  // landed: a springy settle
      const float u = (h - kCharge - kFlight) / (kHop - kCharge - kFlight);
      pos = b;
      squash = 1 - 0.18f * std::sin(u * 3.14159f) * (1 - u);
      onPlatform = hop + 1;
    }
  }

  void Update() override {
    if (ended) return;
    t += eng::Time::deltaTime();
    if (t >= kLength) {
      End();
      return;
    }
    Vector3 pos, facing;
    float squash, flip;
    int on;
    Pose(t, pos, squash, flip, facing, on);
    if (eng::GameObject* c = character.Get()) {
      eng::Transform& tr = c->transform();
      tr.SetPosition(pos);
      facing.y = 0;
      if (glm::dot(facing, facing) > 1e-4f)
        tr.SetRotation(eng::LookRotation(glm::normalize(facing)) * eng::FromEuler({flip, 0, 0}));
      tr.SetLocalScale({1 / std::sqrt(squash), squash, 1 / std::sqrt(squash)});
    }
    // The platform under a charging character gives a little too.
    for (size_t i = 0; i < platformObjects.size(); ++i)
      if (eng::GameObject* p = platformObjects[i].Get()) {
        const float s = int(i) == on ? 0.85f + 0.15f * squash : 1.0f;
        p->transform().SetLocalScale({1, s, 1});
      }
    if (!burst && on == int(platforms.size()) - 1) {
      burst = true;
      if (eng::ParticleSystem* ps = confetti.Get()) ps->Play();
    }
    // The camera glides after the character, from behind and above.
    if (eng::GameObject* cam = camera.Get()) {
      const Vector3 want = Vector3(pos.x, 0, pos.z) + Vector3(5.2f, 6.4f, -5.6f);
      const float k = 1 - std::exp(-2.5f * eng::Time::deltaTime());
      camPos = eng::Lerp(camPos, want, k);
      cam->transform().SetPosition(camPos);
      cam->transform().LookAt(Vector3(pos.x, 0.6f, pos.z) + Vector3(-0.8f, 0, 1.2f));
    }
    for (Caption& c : captions) {
      eng::CanvasGroup* g = c.group.Get();
      if (!g) continue;
      const float in = eng::Clamp01((t - c.from) / 0.35f), out = eng::Clamp01((c.to - t) / 0.35f);
      const float a = std::min(in, out);
      g->SetAlpha(a);
      const float s = c.pop ? 0.7f + 0.3f * (1 - (1 - in) * (1 - in)) : 1.0f;
      g->transform().SetLocalScale({s, s, 1});
    }
  }
};

void Lighting() {
  eng::RenderSettings::Reset();
  eng::RenderSettings::skyColor = Color::Hex(0x8FC8F4);
  eng::RenderSettings::horizonColor = Color::Hex(0xFDE7D2);
  eng::RenderSettings::fog = true;
  eng::RenderSettings::fogColor = Color::Hex(0xF3DCD0);
  eng::RenderSettings::fogStartDistance = 18;
  eng::RenderSettings::fogEndDistance = 60;
  eng::RenderSettings::ambientLight = Color::Hex(0x9AA4C8);
  eng::GameObject* sun = eng::GameObject::Create("Directional Light");
  sun->transform().SetEulerAngles({50, -30, 0});
  auto* light = sun->AddComponent<eng::Light>();
  light->color = Color::Hex(0xFFF1DE);
  light->shadows = true;
  light->shadowStrength = 0.45f;
}

// The worn character, its bodies held by the intro (no physics), or a stand-in when the template is missing.
eng::GameObject* Character() {
  std::string path = PlayerPrefsController::Instance()->CurrentModelPath();
  if (!eng::Resources::HasTemplate(path)) path = "Player/P_0";
  eng::GameObject* c = eng::Resources::HasTemplate(path) ? eng::Resources::Instantiate(path) : nullptr;
  if (!c) {
    c = eng::GameObject::Create("Character");
    MeshPart("Body", &c->transform(), eng::Meshes::Capsule(0.3f, 1.1f, 20), Tuning::Colour("look.player"), {0, 0.55f, 0});
    return c;
  }
  std::vector<eng::Rigidbody*> bodies;
  c->GetComponentsInChildren<eng::Rigidbody>(bodies, true);
  for (eng::Rigidbody* rb : bodies) rb->SetIsKinematic(true);
  return c;
}

eng::CanvasGroup* CaptionCard(eng::Transform* canvas, const std::string& name, Vector2 pos, const std::string& text,
                              int size, bool card) {
  eng::RectTransform* root = UiElement(name, canvas, {0.5f, 1}, {520, size * 2.2f}, pos);
  auto* group = root->gameObject()->AddComponent<eng::CanvasGroup>();
  group->SetAlpha(0);
  if (card) {
    eng::Image* back = UiImage("Back", &root->transform(), {0.5f, 0.5f}, {440, size * 2.0f}, {0, 0},
                               Color(0.16f, 0.18f, 0.32f, 0.72f), size * 1.0f);
    back->SetRaycastTarget(false);
  }
  eng::Text* t = UiText("Text", &root->transform(), {0.5f, 0.5f}, {510, size * 2.0f}, {0, 0}, text, size, Color::White());
  t->SetBold(true);
  if (!card) {
    t->SetOutline(true, Color::Hex(0x3A3F78), 4);
    t->SetShadow(true, Color(0.1f, 0.1f, 0.3f, 0.4f), {0, -6});
  }
  return group;
}

}  // namespace

void BuildMovie() {
  Lighting();
  eng::GameObject* director = eng::GameObject::Create("Intro");
  auto* intro = director->AddComponent<IntroDirector>();
  intro->ender = director->AddComponent<StartGameBlack>();

  // The platforms: ahead, left, ahead, ahead, left, and the golden win platform.
  const std::vector<Color> tints = Tuning::Colours("look.platforms");
  const Vector3 tops[] = {{0, 0, 0}, {0, 0, 4.6f}, {-4.4f, 0, 4.6f}, {-4.4f, 0, 9.4f}, {-4.4f, 0, 14.0f}, {-9.2f, 0, 14.0f}};
  eng::GameObject* world = eng::GameObject::Create("Platforms");
  for (size_t i = 0; i < std::size(tops); ++i) {
    const bool win = i + 1 == std::size(tops);
    const Color c = win ? Color::Hex(0xFFC83D) : tints.empty() ? Color::Hex(0x7FA8FF) : tints[i % tints.size()];
    eng::GameObject* p = eng::GameObject::Create(win ? "WinPlatform" : "Platform", &world->transform());
    p->transform().SetPosition(tops[i]);
    if (i % 2 == 0 || win)
      MeshPart("Top", &p->transform(), eng::Meshes::RoundedCylinder(win ? 1.8f : 1.5f, 1.2f, 0.12f, 40), c, {0, -0.6f, 0}, 0.35f);
    else
      MeshPart("Top", &p->transform(), eng::Meshes::RoundedBox({2.8f, 1.2f, 2.8f}, 0.12f, 0.16f), c, {0, -0.6f, 0}, 0.35f);
    MeshPart("Column", &p->transform(), eng::Meshes::Cylinder(0.5f, 14, 20), eng::Lerp(c, Color::White(), 0.5f), {0, -8, 0});
    intro->platforms.push_back(tops[i]);
    intro->platformObjects.push_back(p);
  }
  auto* floor = MeshPart("Floor", nullptr, eng::Meshes::Plane(400, 400, 1), Color::Hex(0xE8D6E6), {0, -14, 0});
  floor->GetComponent<eng::MeshRenderer>()->castShadows = false;

  intro->character = Character();

  // Confetti over the win platform, waiting for the last landing.
  eng::GameObject* fx = eng::GameObject::Create("Confetti");
  fx->transform().SetPosition(tops[std::size(tops) - 1] + Vector3(0, 0.3f, 0));
  fx->transform().SetEulerAngles({-90, 0, 0});
  auto* ps = fx->AddComponent<eng::ParticleSystem>();
  ps->playOnAwake = false;
  ps->duration = 1.2f;
  ps->rateOverTime = 0;
  ps->bursts.push_back({0, 60});
  ps->startSpeed = 6;
  ps->startLifetime = 1.6f;
  ps->startSize = 0.16f;
  ps->gravityModifier = 0.6f;
  ps->shape = eng::ParticleShape::Circle;
  ps->shapeRadius = 0.8f;
  ps->startColor = Color::Hex(0xFF5C8A);
  ps->lifeStartColor = Color::Hex(0xFFD34D);
  ps->lifeEndColor = Color(0.36f, 0.78f, 1.0f, 0);
  ps->maxParticles = 60;
  ps->ReserveParticles();
  intro->confetti = ps;

  eng::GameObject* camGo = eng::GameObject::Create("Main Camera");
  camGo->SetTag("MainCamera");
  auto* cam = camGo->AddComponent<eng::Camera>();
  cam->fieldOfView = 48;
  cam->nearClipPlane = 0.3f;
  cam->farClipPlane = 200;
  intro->camera = camGo;
  intro->camPos = Vector3(5.2f, 6.4f, -5.6f);
  camGo->transform().SetPosition(intro->camPos);
  camGo->transform().LookAt({-0.8f, 0.6f, 1.2f});

  // Captions and the skip controls.
  eng::GameObject* canvasGo = eng::GameObject::Create("Canvas");
  canvasGo->SetLayer(eng::layers::UI);
  canvasGo->AddComponent<eng::Canvas>()->SetScaleMode(eng::Canvas::ScaleMode::FitInside);
  eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
  eng::Transform* canvas = &canvasGo->transform();

  // A tap anywhere skips: a clear layer under the skip button takes every press.
  eng::Image* tap = UiImage("TapToSkip", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0}, Color(0, 0, 0, 0));
  tap->rectTransform()->Stretch();
  eng::Handle<IntroDirector> handle(intro);
  auto end = [handle] {
    if (IntroDirector* d = handle.Get()) d->End();
  };
  tap->gameObject()->AddComponent<eng::Button>()->onClick.AddListener(end);

  intro->captions.push_back({CaptionCard(canvas, "Hold", {0, -170}, "Press and hold to charge", 30, true), 0.3f, 2.9f, false});
  intro->captions.push_back({CaptionCard(canvas, "Release", {0, -170}, "Release to leap!", 30, true), 3.1f, 5.6f, false});
  intro->captions.push_back({CaptionCard(canvas, "Centre", {0, -170}, "Land in the centre: perfect!", 30, true), 5.8f, 8.0f, false});
  intro->captions.push_back({CaptionCard(canvas, "Title", {0, -300}, "LEAPLING", 72, false), 8.1f, 10.5f, true});
  intro->captions.push_back({CaptionCard(canvas, "Tagline", {0, -420}, "One finger. Endless leaps.", 28, false), 8.5f, 10.5f, false});

  eng::Image* skip = UiImage("SkipButton", canvas, {1, 0}, {150, 60}, {-95, 70}, Color(1, 1, 1, 0.82f), 30);
  UiText("Label", &skip->transform(), {0.5f, 0.5f}, {150, 60}, {0, 0}, "SKIP  \xE2\x96\xB6\xE2\x96\xB6", 24,
         Color::Hex(0x3A4060))->SetBold(true);
  skip->gameObject()->AddComponent<eng::Button>()->onClick.AddListener(end);
  canvasGo->AddComponent<eng::BackAction>()->onBack.AddListener(end);
}

}  // namespace content
