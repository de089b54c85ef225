/*
 * Exercises two kinds of singleton: Counter, which Instance() makes on demand, and SceneBoss,
 * which registers itself when its component wakes and is gone once its object is destroyed. The
 * tests hold on to the first pointer and compare later lookups with it, and capture the log to
 * tell a refused duplicate from a legitimate replacement after a scene reload.
 */
#include "engine/core/Log.h"
#include "game/core/SingleBase.h"
#include "game/core/SingleBaseMono.h"
#include "tests/game/core/GameFixture.h"

// Outside any namespace so that its type name reads as written.
struct SceneBoss : SingleBaseMono<SceneBoss> {
  bool ownStepsRan = false;
  void Awake() override {
    SingleBaseMono<SceneBoss>::Awake();
    // Reached only if the base Awake returns, so the flag tells a registered instance from a
    // refused duplicate.
    ownStepsRan = true;
  }
};

struct Counter : SingleBase<Counter> {
  int n = 0;
};

class SingletonTest : public GameTest {};

TEST_F(SingletonTest, PlainSingletonIsMadeOnceOnFirstUse) {
  Counter* c = Counter::Instance();
  c->n = 7;
  EXPECT_EQ(Counter::Instance(), c);
  EXPECT_EQ(Counter::Instance()->n, 7);
}

TEST_F(SingletonTest, ASecondComponentDestroysItsOwnObjectAndFailsNamingTheType) {
  auto* first = eng::GameObject::Create("first")->AddComponent<SceneBoss>();
  eng::LogCapture log;
  eng::GameObject* secondObject = eng::GameObject::Create("second");
  auto* second = secondObject->AddComponent<SceneBoss>();
  EXPECT_TRUE(log.Contains("已经存在此单例模式SceneBoss"));
  EXPECT_FALSE(secondObject->IsAlive());
  EXPECT_FALSE(second->ownStepsRan);
  EXPECT_EQ(SceneBoss::Instance(), first);
  EXPECT_TRUE(first->ownStepsRan);
}

TEST_F(SingletonTest, TheNextScenesComponentReplacesADestroyedOneWithoutFailing) {
  eng::SceneManager::Register("Run", 1, [] { eng::GameObject::Create("boss")->AddComponent<SceneBoss>(); });
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Run"));
  // Capturing starts after the first load, so the check covers just the reload, where old and new
  // boss could clash.
  eng::LogCapture log;
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Run"));
  EXPECT_FALSE(log.Contains("已经存在此单例模式"));
  SceneBoss* now = SceneBoss::TryInstance();
  ASSERT_NE(now, nullptr);
  EXPECT_TRUE(now->ownStepsRan);
  EXPECT_TRUE(now->IsAlive());
}

TEST_F(SingletonTest, UsingTheInstanceWhileAbsentRaisesTheMissingObjectError) {
  auto* boss = eng::GameObject::Create("boss")->AddComponent<SceneBoss>();
  // Unlike Counter, a missing SceneBoss is not made on demand: Instance() throws, while
  // HasInstance() can be asked without risk of an exception.
  eng::Destroy(boss->gameObject());
  EXPECT_FALSE(SceneBoss::HasInstance());
  EXPECT_THROW(SceneBoss::Instance(), eng::MissingObjectError);
}
