/*
 * Builds the scene the reward tests run in and supplies the calls that drive it. SetUp registers
 * the icon templates and the "Run" scene, and loading that scene calls BuildRun, which creates the
 * objects and leaves Reward on an inactive holder. A test then calls EnableReward, so Reward wakes
 * with its fields already set, and Land, which hands a landing over through shared state and an
 * event. Each further load of "Run" replaces the scene pointers, so a test must read them again
 * after a reload.
 */
#pragma once
// A run screen in a few lines: a camera, the reward counters and panels as labels, the icon targets,
// the icon templates, a run manager; frames with tweens.
#include <string>

#include "engine/render/Camera.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "game/core/AllEventName.h"
#include "game/core/PlayerPrefsController.h"
#include "game/core/TemplatePath.h"
#include "game/core/Types.h"
#include "game/gameplay/ContinueGame.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/Reward.h"
#include "game/gameplay/RewardFlyer.h"
#include "game/gameplay/ShowNewBest.h"
#include "tests/game/core/GameFixture.h"

class RewardTest : public GameTest {
 public:
  // Static because the template's factory lambda captures nothing; it lasts across tests, so SetUp
  // zeroes it. It counts copies made, so a sound played from a reused copy would not raise it.
  static inline int coinSounds = 0;  // copies made of "Music/CoinAudio"

  void SetUp() override {
    GameTest::SetUp();
    eng::TweenManager::Install();
    eng::TweenManager::KillAll();
    // These static values outlive a test. Reward picks up the carried run when it is enabled, so a
    // leftover TempScore of 7 would start the next test at score 7.
    ContinueGame::ClearTemp();
    ShowNewBest::isNewBest = false;
    coinSounds = 0;
    const auto plain = [](std::string name) {
      // The inner lambda keeps its own copy of the name, since it runs long after the parameter is
      // gone.
      eng::Resources::RegisterTemplate(name, [name] { return eng::GameObject::Create(name + " copy"); });
    };
    plain(std::string(TemplatePath::CoinPath));
    plain(std::string(TemplatePath::ToolPath));
    plain(std::string(TemplatePath::OllPath));
    eng::Resources::RegisterTemplate(std::string(TemplatePath::CoinViewPath), [] {
      auto* go = eng::GameObject::Create("coin view");
      eng::GameObject::Create("label", &go->transform())->AddComponent<eng::Text>();
      return go;
    });
    eng::Resources::RegisterTemplate("Music/CoinAudio", [] {
      ++coinSounds;
      return eng::GameObject::Create("coin audio");
    });
    // Comes after the templates are registered, so that copies requested from these paths can be
    // made.
    RewardFlyer::Instance()->InitializeRewardSystem();
    eng::SceneManager::Register("Run", 1, [this] { BuildRun(); });
    ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Run"));
  }
  void TearDown() override {
    // Tweens are stopped first, so none is still running while the base class tears down.
    eng::TweenManager::KillAll();
    GameTest::TearDown();
  }

  // Needs `ui`, so BuildRun must create that first. Labels hang under `ui` and not under the
  // Reward object, so a search for texts below Reward finds the pop-ups without these counters.
  eng::Text* Label(const char* name) {
    return eng::GameObject::Create(name, &ui->transform())->AddComponent<eng::Text>();
  }
  // Builds the run scene; `haveTempView` false gives a menu screen's Reward.
  void BuildRun() {
    auto* cam = eng::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 5, -10});
    cam->AddComponent<eng::Camera>();
    gameManager = eng::GameObject::Create("GameManager")->AddComponent<GameManager>();
    ui = eng::GameObject::Create("UI");
    coinTarget = eng::GameObject::Create("coin target", &ui->transform());
    coinTarget->transform().SetPosition({400, 900, 0});
    toolTarget = eng::GameObject::Create("tool target", &ui->transform());
    toolTarget->transform().SetPosition({100, 900, 0});
    ollTarget = eng::GameObject::Create("oll target", &ui->transform());
    ollTarget->transform().SetPosition({200, 900, 0});
    auto* holder = eng::GameObject::Create("Reward", &ui->transform());
    holder->SetActive(false);  // enabled by the test once fields are set
    reward = holder->AddComponent<Reward>();
    reward->m_coinCount = Label("coins");
    reward->m_toolCount = Label("tools");
    reward->m_ollDrumCount = Label("olls");
    reward->m_BestScore = Label("best");
    reward->HaveTempView = true;
    reward->txt_tempOllCount = Label("run olls");
    reward->txt_tempToolCount = Label("run tools");
    reward->txt_tempSorceCount = Label("run score");
    reward->txt_GameOverToolCountView = Label("over tools");
    reward->txt_GameOverOllCountView = Label("over olls");
    reward->txt_GameOverCoinCountView = Label("over coins");
    reward->txt_GameOverBestView = Label("over best");
    reward->txt_GameOverScoreView = Label("over score");
    reward->txt_GameWinToolCountView = Label("win tools");
    reward->txt_GameWinOllCountView = Label("win olls");
    reward->txt_GameWinCoinCountView = Label("win coins");
    reward->txt_GameWinBestView = Label("win best");
    reward->txt_GameWinScoreView = Label("win score");
    reward->m_coinTarget = coinTarget;
    reward->m_toolTarget = toolTarget;
    reward->m_ollDrumTarget = ollTarget;
    reward->_rewardPos = eng::GameObject::Create("reward pos");
    reward->m_gameManager = gameManager;
  }
  void EnableReward() {
    reward->gameObject()->SetActive(true);
    Frames(1);
  }
  static std::string T(const eng::Handle<eng::Text>& h) { return h->text(); }
  // The event is triggered by name alone, so the kind and combo must be stored before it. The
  // combo is the one already raised for this landing: 1 pays 2 coins, 2 pays 3.
  void Land(Types::RewardType kind, int combo) {
    Types::rewardType = kind;
    gameManager->PlayerComboCount = combo;
    EventCenter::Instance()->TriggerEvent(AllEventName::AddReward);
  }

  PlayerPrefsController& prefs = *PlayerPrefsController::Instance();
  // Filled by BuildRun. After a different scene is loaded they still hold the old addresses, until
  // "Run" is loaded again.
  eng::GameObject* ui = nullptr;
  eng::GameObject* coinTarget = nullptr;
  eng::GameObject* toolTarget = nullptr;
  eng::GameObject* ollTarget = nullptr;
  GameManager* gameManager = nullptr;
  Reward* reward = nullptr;
};
