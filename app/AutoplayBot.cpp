#include "app/AutoplayBot.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/app/App.h"
#include "engine/app/CommandLine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/RectTransform.h"
#include "game/core/TagPath.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/JumpModel.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/RecordGameInfo.h"
#include "sdk/AdOverlay.h"

namespace {

// A platform's half width along the jump (platforms are square and turn with nothing): the platform of the
// Ground tag nearest to `at`, 1.6 units when none is found.
float HalfWidthNear(const eng::Vector3& at, std::vector<eng::GameObject*>& scratch) {
  scratch.clear();  // the search appends
  eng::GameObject::FindGameObjectsWithTag(TagPath::Ground, scratch);
  float best = 1e30f, half = 1.6f;
  for (eng::GameObject* g : scratch) {
    eng::Vector3 d = g->transform().position() - at;
    d.y = 0;
    const float dist = glm::dot(d, d);
    if (dist >= best) continue;
    if (auto* box = g->GetComponent<eng::BoxCollider>()) {
      best = dist;
      half = box->size().x * 0.5f * g->transform().lossyScale().x;
    }
  }
  return half;
}

struct Bot {
  bool requested = false;
  AutoplayBot::Options options;
  uint32_t noise = 0x9E3779B9u;

  enum class Phase { Waiting, Charging, Flying } phase = Phase::Waiting;
  eng::Handle<PlayerController> player;
  int scene = -1;         // scene load count the state belongs to
  int jumps = 0;          // jumps in this run
  double groundedAt = 0;  // game time at which the player last stood still
  float charge = 0;       // the charge to release at
  std::vector<eng::GameObject*> grounds;

  // Result panels. Their waits run on unscaled time: a video ad pauses the game under it.
  double panelSeenAt = -1;   // when the open panel was first seen (-1: none)
  double pressedAt = -1;     // when its button was last pressed (-1: not yet)
  bool releaseNext = false;  // a press is down: release it this frame
  bool leftByWin = false;    // the last button pressed was on the win panel
  bool lastContinued = false;  // the last run that fell was continued by video
  int levelsWon = 0;
  // The scene's two panels, looked up once the scene is there (a search of the scene allocates).
  bool panelsLooked = false;
  eng::Handle<eng::GameObject> winPanel, overPanel;
  // The way through the launch, the intro and the start menu. Once the bot has come that way, the last
  // level it is asked for is left with the win panel's home button, and it quits back in the menu.
  bool menuFlow = false;
  bool menuLooked = false;
  double menuSeenAt = -1;
  eng::Handle<eng::GameObject> menuMain, menuSignIn, menuHelp, menuFans;

  float Noise() {  // uniform in [-1, 1], from the bot's own generator
    noise ^= noise << 13;
    noise ^= noise >> 17;
    noise ^= noise << 5;
    return float(noise & 0xFFFF) / 32767.5f - 1.0f;
  }

  void NewScene() {
    scene = eng::SceneManager::LoadCount();
    player.Reset();
    phase = Phase::Waiting;
    jumps = 0;
    groundedAt = eng::Time::time();
    panelSeenAt = pressedAt = -1;
    panelsLooked = false;
    winPanel.Reset();
    overPanel.Reset();
    menuLooked = false;
    menuSeenAt = -1;
    if (releaseNext) eng::Input::InjectRelease();
    releaseNext = false;
    if (leftByWin) {
      leftByWin = false;
      ++levelsWon;
      eng::Log::Info("autoplay: level {} won and claimed", levelsWon);
      if (options.levels > 0 && levelsWon >= options.levels && !menuFlow) {
        eng::Log::Info("autoplay: {} levels won, quitting", levelsWon);
        eng::App::Quit();
      }
    }
  }

  void Frame() {
    if (scene != eng::SceneManager::LoadCount()) NewScene();
    if (releaseNext) {
      eng::Input::InjectRelease();
      releaseNext = false;
      return;
    }
    const std::string& sceneName = eng::SceneManager::ActiveSceneName();
    if (sceneName == "StartBlack" || sceneName == "Movie") {
      menuFlow = true;  // the intro is watched to its end, as a first-time player would
      return;
    }
    if (sceneName == "StartMenu") {
      menuFlow = true;
      Menu();
      return;
    }
    GameController* gen = GameController::TryInstance();
    if (!gen) return;
    if (!panelsLooked) {
      panelsLooked = true;
      if (eng::GameObject* canvas = eng::GameObject::Find("Canvas")) {
        if (eng::Transform* t = canvas->transform().Find("GameWinPanel")) winPanel = t->gameObject();
        if (eng::Transform* t = canvas->transform().Find("GameOverPanel")) overPanel = t->gameObject();
      }
    }
    if (gen->isGameOver) {
      Panels();
      return;
    }
    PlayerController* pc = player.Get();
    if (!pc) {
      if (eng::GameObject* go = eng::GameObject::FindWithTag(TagPath::Player)) player = go->GetComponent<PlayerController>();
      pc = player.Get();
      if (!pc) return;
    }
    const eng::Vector2 finger{eng::Screen::width() * 0.5f, eng::Screen::height() * 0.42f};

    switch (phase) {
      case Phase::Waiting: {
        if (!pc->_isGround || !gen->isCanJump) {
          groundedAt = eng::Time::time();
          return;
        }
        // Let the new platform drop in and the camera settle, as a player would.
        if (eng::Time::time() - groundedAt < 1.1) return;
        const bool ahead = gen->_nextDicetion;
        const eng::Transform& t = pc->transform();
        const eng::Vector3 d = ahead ? t.forward() : -t.right();
        const eng::Vector3 dir = glm::normalize(eng::Vector3(d.x, 0, d.z));
        eng::Vector3 to = RecordGameInfo::NextGroundPos - t.position();
        to.y = 0;
        const float distance = glm::dot(to, dir);
        const JumpModel::Params params = pc->JumpParams();
        ++jumps;
        if (jumps == options.missJump) {
          // Into the middle of the gap between this platform's far edge and the next one's near edge,
          // whatever the distance: a fraction of the charge can land back on this platform on a long gap.
          eng::Vector3 here = RecordGameInfo::CurrentGroundPos - t.position();
          here.y = 0;
          const float farEdge = glm::dot(here, dir) + HalfWidthNear(RecordGameInfo::CurrentGroundPos, grounds);
          const float nearEdge = distance - HalfWidthNear(RecordGameInfo::NextGroundPos, grounds);
          const float gap = 0.5f * (farEdge + nearEdge);
          charge = JumpModel::ChargeForDistance(params, gap);
          eng::Log::Info("autoplay: jump {} aims into the gap at {:.2f} units (edges {:.2f} and {:.2f}), holding {:.3f} s",
                         jumps, gap, farEdge, nearEdge, charge);
        } else {
          charge = JumpModel::ChargeForDistance(params, distance) + 0.012f * Noise();
          eng::Log::Info("autoplay: jump {} over {:.2f} units, holding {:.3f} s", jumps, distance, charge);
        }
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

  // Presses a button of the open result panel once its count-up has played, and again if nothing came of it
  // (a video that was not ready yet).
  void Panels() {
    if (phase == Phase::Charging) {
      eng::Input::InjectRelease();
      phase = Phase::Waiting;
    }
    const double now = eng::Time::unscaledTime();
    eng::GameObject* win = winPanel.Get();
    if (win && !win->activeInHierarchy()) win = nullptr;
    eng::GameObject* over = win ? nullptr : overPanel.Get();
    if (over && !over->activeInHierarchy()) over = nullptr;
    eng::GameObject* panel = win ? win : over;
    if (!panel) return;
    if (panelSeenAt < 0) panelSeenAt = now;
    if (PressVideoClose()) return;
    if (now - panelSeenAt < 2.0) return;  // the count-ups take 1.5 s
    if (pressedAt >= 0 && now - pressedAt < 3.0) return;
    std::string_view path;  // below the panel
    if (win && menuFlow && options.levels > 0 && levelsWon + 1 >= options.levels) {
      path = "Card/HomeButton";  // the last level asked for: back home to the menu
    } else if (win) {
      path = options.video ? "Card/DoubleButton" : "Card/ClaimButton";
    } else if (options.video) {
      path = lastContinued ? "Card/KeepButton" : "Card/ContinueButton";
    } else {
      path = "Card/RetryButton";
    }
    const std::string_view button = path.substr(5);
    eng::Transform* t = panel->transform().Find(path);
    auto* rect = t ? t->gameObject()->GetComponent<eng::RectTransform>() : nullptr;
    if (!rect) {
      eng::Log::Warning("autoplay: the panel \"{}\" has no \"{}\"", panel->name(), button);
      pressedAt = now;
      return;
    }
    eng::Log::Info("autoplay: pressing {}", button);
    eng::Input::InjectPress(rect->GetWorldRect().Center());
    releaseNext = true;
    pressedAt = now;
    leftByWin = win != nullptr;
    lastContinued = !win && button == "ContinueButton";  // a continue is followed by a keep, once
  }

  // The start menu: closes what opened over it (the daily reward, the help prompt or the fans panel) and
  // presses start; back here after the levels asked for, it quits.
  void Menu() {
    const double now = eng::Time::unscaledTime();
    if (menuSeenAt < 0) menuSeenAt = now;
    if (!menuLooked) {
      menuLooked = true;
      if (eng::GameObject* canvas = eng::GameObject::Find("Canvas")) {
        auto find = [canvas](std::string_view path, eng::Handle<eng::GameObject>& out) {
          if (eng::Transform* t = canvas->transform().Find(path)) out = t->gameObject();
        };
        find("Main", menuMain);
        find("SignInPanel", menuSignIn);
        find("HelpPanel", menuHelp);
        find("FansPanel", menuFans);
      }
    }
    if (options.levels > 0 && levelsWon >= options.levels) {
      eng::Log::Info("autoplay: {} levels won, back in the start menu, quitting", levelsWon);
      eng::App::Quit();
      return;
    }
    // Look at the menu a moment, as a player would, and give a press time to take effect.
    if (now - menuSeenAt < 1.0 || (pressedAt >= 0 && now - pressedAt < 0.6)) return;
    auto open = [](eng::Handle<eng::GameObject>& h) {
      eng::GameObject* go = h.Get();
      return go && go->activeInHierarchy() ? go : nullptr;
    };
    std::string_view path;
    eng::GameObject* from = nullptr;
    if ((from = open(menuFans))) {
      path = "Card/EndHelpButton";
    } else if ((from = open(menuHelp))) {
      path = "Card/CloseButton";
    } else if ((from = open(menuSignIn))) {
      path = "Card/CloseButton";
    } else if ((from = open(menuMain))) {
      path = "StartButton";
    } else {
      return;
    }
    eng::Transform* t = from->transform().Find(path);
    auto* rect = t ? t->gameObject()->GetComponent<eng::RectTransform>() : nullptr;
    if (!rect) {
      eng::Log::Warning("autoplay: the menu's \"{}\" has no \"{}\"", from->name(), path);
      pressedAt = now;
      return;
    }
    eng::Log::Info("autoplay: pressing {} in the start menu", t->gameObject()->name());
    eng::Input::InjectPress(rect->GetWorldRect().Center());
    releaseNext = true;
    pressedAt = now;
  }

  // A full-screen ad (the interstitial after a fall, or the video asked for) is watched to its end and closed
  // with its close button, as a player who wants the reward would; true while one is up.
  bool PressVideoClose() {
    sdk::AdOverlay* ad = sdk::AdOverlay::Current();
    if (!ad) return false;
    if (ad->CloseShown()) {
      eng::Log::Info("autoplay: closing the ad");
      ad->Close();
    }
    // The panel is looked at again once the ad has gone, as a player would before pressing on.
    panelSeenAt = eng::Time::unscaledTime();
    pressedAt = -1;
    return true;
  }
};

Bot& B() {
  static Bot b;
  return b;
}

std::string PositiveInt(const std::string& v, const char* option, int& out) {
  char* end = nullptr;
  long n = std::strtol(v.c_str(), &end, 10);
  if (v.empty() || *end || n < 1 || n > 1000000) return std::string(option) + " needs a number from 1, not '" + v + "'";
  out = int(n);
  B().requested = true;
  return std::string();
}

}  // namespace

void AutoplayBot::AddOptions(eng::CommandLine& cl) {
  cl.AddExtra({"--autoplay", "", "the bot plays the run: aims, charges and jumps by itself, and presses claim or retry "
                                 "on the result panels",
               [](const std::string&) {
                 B().requested = true;
                 return std::string();
               }});
  cl.AddExtra({"--autoplay-miss", "N", "with --autoplay, the Nth jump of each run falls into the gap on purpose",
               [](const std::string& v) { return PositiveInt(v, "--autoplay-miss", B().options.missJump); }});
  cl.AddExtra({"--autoplay-video", "", "with --autoplay, the bot takes the video ways on: double after a win, continue "
                                       "after a fall, keep the pickups when a continued run falls",
               [](const std::string&) {
                 B().options.video = true;
                 B().requested = true;
                 return std::string();
               }});
  cl.AddExtra({"--autoplay-levels", "N", "with --autoplay, quit after N won levels",
               [](const std::string& v) { return PositiveInt(v, "--autoplay-levels", B().options.levels); }});
}

void AutoplayBot::InstallIfRequested() {
  Bot& b = B();
  if (!b.requested) return;
  const auto& seed = eng::App::Options().seed;
  Options o = b.options;
  o.seed = seed ? *seed : 0;
  Install(o);
}

void AutoplayBot::Install(const Options& options) {
  Bot& b = B();
  b.requested = true;
  b.options = options;
  b.noise = options.seed ? uint32_t(options.seed * 2654435761u) | 1u : 0x9E3779B9u;
  b.grounds.reserve(16);
  eng::Log::Info("autoplay: on{}{}{}", b.options.missJump ? fmt::format(", jump {} falls into the gap", b.options.missJump) : std::string(),
                 b.options.video ? ", video ways" : "",
                 b.options.levels ? fmt::format(", {} levels", b.options.levels) : std::string());
  eng::World::Get().AddHook(eng::FramePhase::Input, [] { B().Frame(); });
  // The bot's presses and releases must be sampled in the frame it decides them, so the charge it reads
  // is the charge the jump gets: sampling moves behind the bot.
  if (eng::Input::Installed()) {
    eng::Input::Uninstall();
    eng::Input::Install();
  }
}

int AutoplayBot::JumpsThisRun() { return B().jumps; }
int AutoplayBot::LevelsWon() { return B().levelsWon; }
