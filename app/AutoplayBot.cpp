#include "app/AutoplayBot.h"

#include <cmath>
#include <cstdlib>

#include "engine/app/App.h"
#include "engine/app/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "game/core/TagPath.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/JumpModel.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/RecordGameInfo.h"

namespace {

struct Bot {
  bool requested = false;
  int missJump = 0;  // 0: never miss on purpose
  uint32_t noise = 0x9E3779B9u;

  enum class Phase { Waiting, Charging, Flying } phase = Phase::Waiting;
  eng::Handle<PlayerController> player;
  int scene = -1;        // scene load count the state belongs to
  int jumps = 0;         // jumps in this run
  double groundedAt = 0;  // game time at which the player last stood still
  float charge = 0;       // the charge to release at

  float Noise() {  // uniform in [-1, 1], from the bot's own generator
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    return float(noise & 0xFFFF) / 32767.5f - 1.0f;
  }

  void Frame() {
    if (scene != eng::SceneManager::LoadCount()) {
      scene = eng::SceneManager::LoadCount();
      player.Reset();
      phase = Phase::Waiting;
      jumps = 0;
      groundedAt = eng::Time::time();
    }
    PlayerController* pc = player.Get();
    if (!pc) {
      if (eng::GameObject* go = eng::GameObject::FindWithTag(TagPath::Player)) player = go->GetComponent<PlayerController>();
      pc = player.Get();
      if (!pc) return;
    }
    GameController* gen = GameController::TryInstance();
    if (!gen) return;
    const eng::Vector2 finger{eng::Screen::width() * 0.5f, eng::Screen::height() * 0.42f};

    switch (phase) {
      case Phase::Waiting: {
        if (!pc->_isGround || !gen->isCanJump || gen->isGameOver) {
          groundedAt = eng::Time::time();
          return;
        }
        // Let the new platform drop in and the camera settle, as a player would.
        if (eng::Time::time() - groundedAt < 1.1) return;
        const bool ahead = gen->_nextDicetion;
        const eng::Transform& t = pc->transform();
        const eng::Vector3 dir = ahead ? t.forward() : -t.right();
        eng::Vector3 to = RecordGameInfo::NextGroundPos - t.position();
        to.y = 0;
        const float distance = glm::dot(to, glm::normalize(eng::Vector3(dir.x, 0, dir.z)));
        const JumpModel::Params params = pc->JumpParams();
        charge = JumpModel::ChargeForDistance(params, distance) + 0.012f * Noise();
        ++jumps;
        if (jumps == missJump) charge = std::max(JumpModel::kMinCharge, charge * 0.45f);
        eng::Log::Info("autoplay: jump {} over {:.2f} units, holding {:.3f} s", jumps, distance, charge);
        eng::Input::InjectPress(finger);
        phase = Phase::Charging;
        break;
      }
      case Phase::Charging:
        // Release now if that lands closer to the target charge than holding one more frame would.
        if (pc->_timer + eng::Time::deltaTime() * 0.5f >= charge || !gen->isCanJump) {
          eng::Input::InjectRelease();
          phase = Phase::Flying;
        }
        break;
      case Phase::Flying:
        if (!pc->_isGround) groundedAt = eng::Time::time();
        if (pc->_isGround && !pc->_doJump && eng::Time::time() - groundedAt > 0.05) {
          groundedAt = eng::Time::time();
          phase = Phase::Waiting;
        }
        break;
    }
  }
};

Bot& B() {
  static Bot b;
  return b;
}

}  // namespace

void AutoplayBot::AddOptions(eng::CommandLine& cl) {
  cl.AddExtra({"--autoplay", "", "the bot plays the run: aims, charges and jumps by itself", [](const std::string&) {
                 B().requested = true;
                 return std::string();
               }});
  cl.AddExtra({"--autoplay-miss", "N", "with --autoplay, the Nth jump of each run falls short on purpose",
               [](const std::string& v) {
                 char* end = nullptr;
                 long n = std::strtol(v.c_str(), &end, 10);
                 if (v.empty() || *end || n < 1 || n > 1000000) return "--autoplay-miss needs a jump number from 1, not '" + v + "'";
                 B().missJump = int(n);
                 B().requested = true;
                 return std::string();
               }});
}

void AutoplayBot::InstallIfRequested() {
  Bot& b = B();
  if (!b.requested) return;
  const auto& seed = eng::App::Options().seed;
  Install(seed ? *seed : 0, b.missJump);
}

void AutoplayBot::Install(uint64_t seed, int missJump) {
  Bot& b = B();
  b.requested = true;
  b.missJump = missJump;
  b.noise = seed ? uint32_t(seed * 2654435761u) | 1u : 0x9E3779B9u;
  eng::Log::Info("autoplay: on{}", b.missJump ? fmt::format(", jump {} falls short", b.missJump) : std::string());
  eng::World::Get().AddHook(eng::FramePhase::Input, [] { B().Frame(); });
  // The bot's presses and releases must be sampled in the frame it decides them, so the charge it reads
  // is the charge the jump gets: sampling moves behind the bot.
  if (eng::Input::Installed()) {
    eng::Input::Uninstall();
    eng::Input::Install();
  }
}

int AutoplayBot::JumpsThisRun() { return B().jumps; }
