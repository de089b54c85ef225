// The reward icons that fly to the HUD counters, the coin pop-up text and the coin sound.
#include "content/Build.h"
#include "content/templates/Templates.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PushPoolObject.h"
#include "game/core/TemplatePath.h"
#include "game/gameplay/Reward.h"
#include "game/gameplay/RewardFlight.h"

namespace content {
namespace {

eng::GameObject* Icon(std::string_view path, const eng::Sprite& sprite, eng::Vector2 size) {
  eng::GameObject* go = eng::GameObject::Create(std::string(path));
  go->SetLayer(eng::layers::UI);
  auto* rt = go->AddComponent<eng::RectTransform>();
  rt->SetSizeDelta(size);
  auto* img = go->AddComponent<eng::Image>();
  img->SetSprite(sprite);
  img->SetRaycastTarget(false);  // a flying icon must never swallow the player's press
  return go;
}

// The "+N" of a perfect landing is placed once, at the screen point above the character; the camera then
// glides to its next viewpoint. This keeps the text over that world point (where the character stands) for
// as long as it shows, instead of leaving it at a fixed place on the screen.
struct StayOverLanding : eng::Component {
  bool anchored = false;
  eng::Vector3 world{0, 0, 0}, offset{0, 0, 0};
  void OnEnable() override { anchored = false; }
  void LateUpdate() override {
    eng::Camera* cam = eng::Camera::main();
    if (!cam) return;
    if (!anchored) {
      Reward* reward = GetComponentInParent<Reward>();
      eng::GameObject* pos = reward ? reward->_rewardPos.Get() : nullptr;
      if (!pos) return;  // not (yet) shown by a run's reward counters
      world = pos->transform().position();
      offset = transform().position() - cam->WorldToScreenPoint(world);
      anchored = true;
    }
    transform().SetPosition(cam->WorldToScreenPoint(world) + offset);
  }
};

}  // namespace

void RegisterRewardTemplates() {
  eng::Resources::RegisterTemplate(std::string(TemplatePath::CoinPath), [] {
    eng::GameObject* go = Icon(TemplatePath::CoinPath, CoinSprite(), {56, 56});
    // Coins of ring landings are left where they arrive; they go back to the pool by themselves.
    go->AddComponent<PushPoolObject>();
    return go;
  });
  eng::Resources::RegisterTemplate(std::string(TemplatePath::ToolPath),
                                   [] { return Icon(TemplatePath::ToolPath, NutSprite(), {56, 56}); });
  eng::Resources::RegisterTemplate(std::string(TemplatePath::OllPath),
                                   [] { return Icon(TemplatePath::OllPath, OilDrumSprite(), {56, 56}); });
  eng::Resources::RegisterTemplate(std::string(TemplatePath::CoinViewPath), [] {
    eng::GameObject* go = eng::GameObject::Create(std::string(TemplatePath::CoinViewPath));
    go->SetLayer(eng::layers::UI);
    auto* rt = go->AddComponent<eng::RectTransform>();
    rt->SetSizeDelta({120, 44});
    auto* t = go->AddComponent<eng::Text>();
    t->SetFontSize(30);
    t->SetBold(true);
    t->SetColor(eng::Color::Hex(0xFFD34D));
    t->SetOutline(true, eng::Color::Hex(0x8A5A00), 2.0f);
    t->SetAlignment(eng::TextAnchor::MiddleCenter);
    t->SetRaycastTarget(false);
    go->AddComponent<StayOverLanding>();
    return go;
  });
  // A batch of flying icons; parks itself once credited, for the next batch.
  eng::Resources::RegisterTemplate(std::string(TemplatePath::FlightPath), [] {
    eng::GameObject* go = eng::GameObject::Create(std::string(TemplatePath::FlightPath));
    go->AddComponent<RewardFlight>();
    return go;
  });
  // Taken from the pool when a coin flight lands: its activation plays the coin sound, and it parks
  // itself again after three seconds so it can be reused.
  eng::Resources::RegisterTemplate("Music/CoinAudio", [] {
    eng::GameObject* go = eng::GameObject::Create("Music/CoinAudio");
    auto* src = go->AddComponent<eng::AudioSource>();
    src->SetClip(eng::Resources::Load<eng::AudioClip>("Sfx/Coin"));
    src->playOnAwake = true;
    src->SetVolume(0.8f);
    go->AddComponent<PushPoolObject>();
    return go;
  });
}

}  // namespace content
