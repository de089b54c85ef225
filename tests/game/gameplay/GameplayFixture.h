#pragma once
// A clean world per test with input, tweens, physics and the UI raycast available, the run's singletons
// and statics reset, and small builders: run managers, platforms, a player.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/UiSystem.h"
#include "game/core/AllEventName.h"
#include "game/core/EventCenter.h"
#include "game/core/ObjectPool.h"
#include "game/core/TagPath.h"
#include "game/gameplay/ContinueGame.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GroundControl.h"
#include "game/gameplay/PlayerController.h"
#include "game/gameplay/PlayerModle.h"
#include "game/gameplay/RandomReward.h"
#include "game/gameplay/RecordGameInfo.h"
#include "sdk/FakeAttribution.h"
#include "sdk/FakeHaptics.h"

// Records the order of events on the bus as their names.
class EventLog {
 public:
  explicit EventLog(std::vector<std::string_view> names) : names_(std::move(names)) {
    for (size_t i = 0; i < names_.size(); ++i)
      EventCenter::Instance()->AddEventListener(names_[i], EventHandler::Function(&slots_[i], &Thunk));
    for (size_t i = 0; i < names_.size(); ++i) slots_[i] = {this, names_[i]};
  }
  ~EventLog() {
    for (size_t i = 0; i < names_.size(); ++i)
      EventCenter::Instance()->RemoveEventListener(names_[i], EventHandler::Function(&slots_[i], &Thunk));
  }
  int Count(std::string_view name) const {
    int n = 0;
    for (auto& s : seen) n += s == name;
    return n;
  }
  std::vector<std::string> seen;

 private:
  struct Slot {
    EventLog* log = nullptr;
    std::string_view name;
  };
  static void Thunk(void* p) {
    auto* s = static_cast<Slot*>(p);
    s->log->seen.emplace_back(s->name);
  }
  std::vector<std::string_view> names_;
  Slot slots_[16];
};

class GameplayTest : public ::testing::Test {
 public:
  sdk::FakeHaptics haptics;
  sdk::FakeAttribution attribution;
  std::shared_ptr<GroundModle> tuning = std::make_shared<GroundModle>(GroundModle{0.5f, 1.5f, 0.1f, 1.0f});
  GameManager* gm = nullptr;
  GameController* gc = nullptr;
  PlayerModle* model = nullptr;

  void SetUp() override {
    static bool installed = false;
    if (!installed) {
      eng::TweenManager::Install();
      eng::Physics::Install();
      eng::UiSystem::Install(false);
      installed = true;
    }
    Clean();
    eng::Random::Seed(7);
    sdk::Haptics::SetBackend(&haptics);
    sdk::Attribution::SetBackend(&attribution);
    RecordGameInfo::PlayerPos = RecordGameInfo::CurrentGroundPos = RecordGameInfo::NextGroundPos = eng::vec3::zero;
    RecordGameInfo::isCanCreate = false;
    ContinueGame::ClearTemp();
    RandomReward::RewardDic.clear();
  }
  void TearDown() override {
    Clean();
    sdk::Haptics::SetBackend(nullptr);
    sdk::Attribution::SetBackend(nullptr);
  }
  void Clean() {
    eng::World::Get().DestroyAll();
    eng::TweenManager::KillAll();
    eng::Scheduler::Clear();
    eng::SceneManager::ClearRegistry();
    ObjectPool::Instance()->ClearPoll();
    eng::Time::Reset();
    eng::Input::Reset();
    eng::Prefs::DeleteAll();
    eng::Physics::SetGravity({0, -9.81f, 0});
  }

  static void Frame(float dt = 0.02f) {
    eng::Input::Sample();
    eng::World::Get().RunFrame(dt);
  }
  static void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // Holds the primary pointer for n frames (the press lands in the first), then releases it.
  static void Hold(int frames, eng::Vector2 at = {270, 300}) {
    eng::Input::InjectPress(at);
    Frames(frames);
    eng::Input::InjectRelease();
    Frame();
  }

  // GameManager, GameController (start platform given) and PlayerModle, awake together.
  void MakeRun(eng::GameObject* start = nullptr, float hight = 4) {
    eng::BuildScope scope;
    auto* go = eng::GameObject::Create("Run");
    gm = go->AddComponent<GameManager>();
    gc = go->AddComponent<GameController>();
    gc->m_gameManager = gm;
    gc->_startGround = start;
    gc->Hight = hight;
    model = go->AddComponent<PlayerModle>();
    model->_maxTimer = 1;
    model->_jumpForce = 5;
    model->_g = 0;
    model->_upForce = 1;
  }

  // An ordinary platform: a 3 x 1 x 3 box whose top face is at y = 0.5 above its position.
  eng::GameObject* MakePlatform(eng::Vector3 at, const std::string& name = "Ground/Normal") {
    eng::BuildScope scope;
    auto* go = eng::GameObject::Create(name);
    go->transform().SetPosition(at);
    go->AddComponent<eng::BoxCollider>()->SetSize({3, 1, 3});
    auto* g = go->AddComponent<GroundControl>();
    g->_groundModle = tuning;
    for (const char* child : {"Jump", "Oll", "Tool"}) {
      auto* c = eng::GameObject::Create(child, &go->transform());
      c->SetActive(false);
      (std::string(child) == "Jump" ? g->Jump : std::string(child) == "Oll" ? g->Oll : g->Tool) = c;
    }
    return go;
  }
  void RegisterPlatformTemplates() {
    eng::Resources::RegisterTemplate("Ground/Normal", [this] { return MakePlatform({0, 0, 0}); });
    eng::Resources::RegisterTemplate("Ground/WinGround", [] {
      auto* go = eng::GameObject::Create("Ground/WinGround");
      go->AddComponent<eng::BoxCollider>()->SetSize({3, 1, 3});
      return go;
    });
  }

  // The player object, tagged "Player", with a body and a 0.6-wide box collider from 0.3 below its
  // origin to 0.7 above: standing on a platform top, the origin is 0.3 above it.
  eng::GameObject* MakePlayer(eng::Vector3 at, bool controller = true) {
    eng::BuildScope scope;
    auto* go = eng::GameObject::Create("Player");
    go->SetTag(std::string(TagPath::Player));
    go->transform().SetPosition(at);
    go->AddComponent<eng::Rigidbody>()->SetFreezeRotation(true);
    auto* box = go->AddComponent<eng::BoxCollider>();
    box->SetSize({0.6f, 1, 0.6f});
    box->SetCenter({0, 0.2f, 0});
    if (controller) go->AddComponent<PlayerController>();
    return go;
  }

  // The character as the game builds it: a capsule of radius 0.32 and height 1.3 standing on its origin,
  // friction 2, no rotation; with a controller when asked.
  eng::GameObject* MakeCharacter(eng::Vector3 feet, bool controller = false) {
    eng::BuildScope scope;
    auto* go = eng::GameObject::Create("Player");
    go->SetTag(std::string(TagPath::Player));
    go->transform().SetPosition(feet);
    go->AddComponent<eng::Rigidbody>()->SetFreezeRotation(true);
    auto* cap = go->AddComponent<eng::CapsuleCollider>();
    cap->SetRadius(0.32f);
    cap->SetHeight(1.3f);
    cap->SetCenter({0, 0.65f, 0});
    cap->friction = 2;
    if (controller) go->AddComponent<PlayerController>();
    return go;
  }

  // A contact as the platform sees it, with one contact point of the given normal.
  struct Contact {
    eng::ContactPoint point;
    eng::Collision collision;
    Contact(eng::GameObject* other, eng::Vector3 normal) {
      point.normal = normal;
      point.point = other->transform().position();
      collision.gameObject = other;
      collision.collider = other->GetComponent<eng::Collider>();
      collision.contacts = &point;
      collision.contactCount = 1;
    }
  };
  static void Touch(GroundControl* g, eng::GameObject* other, eng::Vector3 normal = eng::vec3::down) {
    Contact c(other, normal);
    g->OnCollisionEnter(c.collision);
  }
  static void Leave(GroundControl* g, eng::GameObject* other) {
    Contact c(other, eng::vec3::down);
    g->OnCollisionExit(c.collision);
  }

  int Vibrations(int64_t ms, int amplitude) const {
    int n = 0;
    for (auto& c : haptics.calls)
      n += c.kind == sdk::FakeHaptics::Call::Kind::Vibrate && c.timings[0] == ms && c.amplitudes[0] == amplitude;
    return n;
  }
};
