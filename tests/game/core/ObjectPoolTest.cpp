#include "engine/core/Log.h"
#include "game/core/PushPoolObject.h"
#include "game/core/TemplatePath.h"
#include "tests/game/core/GameFixture.h"

using eng::GameObject;

class ObjectPoolTest : public GameTest {
 public:
  void SetUp() override {
    GameTest::SetUp();
    eng::Resources::RegisterTemplate(std::string(TemplatePath::ToolPath), [] { return GameObject::Create("tool template"); });
    eng::Resources::RegisterTemplate("Music/CoinAudio", [] {
      auto* go = GameObject::Create("audio template");
      go->AddComponent<PushPoolObject>();
      return go;
    });
  }
  ObjectPool& pool = *ObjectPool::Instance();
  const std::string tool{TemplatePath::ToolPath};
};

TEST_F(ObjectPoolTest, EmptyOrUnknownListsMakeACopyNamedAfterThePath) {
  GameObject* a = pool.GetObject(tool);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), tool);
  EXPECT_TRUE(a->activeSelf());
  pool.PushObject("some other list", a);
  GameObject* b = pool.GetObject(tool);  // that list stays empty: a fresh copy
  EXPECT_NE(b, a);
  EXPECT_EQ(b->name(), tool);
}

TEST_F(ObjectPoolTest, ParkedObjectsAreInactiveAndComeBackOldestFirstActivated) {
  GameObject* a = pool.GetObject(tool);
  GameObject* b = pool.GetObject(tool);
  pool.PushObject(tool, a);
  pool.PushObject(tool, b);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(pool.GetObject(tool), a);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  EXPECT_EQ(pool.GetObject(tool), b);
  EXPECT_NE(pool.GetObject(tool), b);  // list empty again: a new copy
}

TEST_F(ObjectPoolTest, AfterClearPollParkedObjectsAreForgotten) {
  GameObject* a = pool.GetObject(tool);
  pool.PushObject(tool, a);
  pool.ClearPoll();
  GameObject* b = pool.GetObject(tool);
  EXPECT_NE(b, a);
  EXPECT_FALSE(a->activeSelf());  // forgotten, not destroyed or woken
  EXPECT_TRUE(a->IsAlive());
}

TEST_F(ObjectPoolTest, ASceneLoadNeverLeadsToADestroyedObjectBeingHandedOut) {
  GameObject* a = pool.GetObject(tool);
  GameObject* b = pool.GetObject(tool);
  eng::Handle<GameObject> ha(a), hb(b);
  pool.PushObject(tool, a);
  pool.PushObject(tool, b);
  // The run left without ClearPoll (or anything else parked before a load).
  ASSERT_TRUE(eng::SceneManager::LoadSceneNow("Empty"));
  ASSERT_FALSE(ha);
  GameObject* c = pool.GetObject(tool);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->IsAlive());
  EXPECT_TRUE(c->activeSelf());
  EXPECT_EQ(pool.ParkedCount(tool), 0u);  // both dead entries were dropped, not just skipped
  EXPECT_FALSE(hb);
}

TEST_F(ObjectPoolTest, AParkedObjectDestroyedOutsideASceneLoadIsSkipped) {
  GameObject* a = pool.GetObject(tool);
  GameObject* b = pool.GetObject(tool);
  pool.PushObject(tool, a);
  pool.PushObject(tool, b);
  eng::Destroy(a);
  eng::LogCapture log;
  EXPECT_EQ(pool.GetObject(tool), b);
  EXPECT_TRUE(log.Contains("destroyed"));
}

TEST_F(ObjectPoolTest, ParkingAnObjectTwiceIsIgnoredWithALogLine) {
  GameObject* a = pool.GetObject(tool);
  pool.PushObject(tool, a);
  eng::LogCapture log;
  pool.PushObject(tool, a);
  pool.PushObject("another list", a);
  EXPECT_TRUE(log.Contains("already parked"));
  EXPECT_EQ(pool.ParkedCount(tool), 1u);
  EXPECT_EQ(pool.ParkedCount("another list"), 0u);
  GameObject* first = pool.GetObject(tool);
  GameObject* second = pool.GetObject(tool);
  EXPECT_EQ(first, a);
  EXPECT_NE(second, a);  // one object, one user
  // Once taken it may be parked again.
  pool.PushObject(tool, a);
  EXPECT_EQ(pool.ParkedCount(tool), 1u);
}

TEST_F(ObjectPoolTest, PushPoolObjectParksItsCopyThreeSecondsAfterEachActivation) {
  const std::string path = "Music/CoinAudio";
  GameObject* a = pool.GetObject(path);
  Seconds(2.9f);
  EXPECT_TRUE(a->activeSelf());
  Seconds(0.2f);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(pool.ParkedCount(path), 1u);

  EXPECT_EQ(pool.GetObject(path), a);  // second activation starts its own 3 s
  Seconds(2.9f);
  EXPECT_TRUE(a->activeSelf());
  Seconds(0.2f);
  EXPECT_FALSE(a->activeSelf());
}

TEST_F(ObjectPoolTest, PushPoolObjectTakenAgainSoonAfterAnEarlyParkKeepsItsFullThreeSeconds) {
  const std::string path = "Music/CoinAudio";
  GameObject* a = pool.GetObject(path);
  Seconds(1.0f);
  pool.PushObject(path, a);  // parked early by other code
  EXPECT_EQ(pool.GetObject(path), a);
  Seconds(2.5f);  // the first activation's 3 s have passed; this one's have not
  EXPECT_TRUE(a->activeSelf());
  Seconds(0.6f);
  EXPECT_FALSE(a->activeSelf());
}

TEST_F(ObjectPoolTest, WarmingParksCopiesAheadThatAreHandedOutBeforeAnyNewCopy) {
  int built = 0;
  eng::Resources::RegisterTemplate("Ground/Counted", [&built] {
    ++built;
    return GameObject::Create("counted");
  });
  pool.Warm("Ground/Counted", 3);
  EXPECT_EQ(built, 3);
  ASSERT_EQ(pool.ParkedCount("Ground/Counted"), 3u);
  std::vector<GameObject*> taken;
  for (int i = 0; i < 3; ++i) taken.push_back(pool.GetObject("Ground/Counted"));
  EXPECT_EQ(built, 3) << "the warmed copies are handed out first";
  for (GameObject* go : taken) {
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(go->name(), "Ground/Counted");
    pool.PushObject("Ground/Counted", go);
  }
  pool.Warm("Ground/Counted", 2);  // more copies on top of those parked
  EXPECT_EQ(built, 5);
  EXPECT_EQ(pool.ParkedCount("Ground/Counted"), 5u);

  eng::LogCapture log;
  pool.Warm("No/Template", 4);  // left alone: the first GetObject reports a missing template
  EXPECT_EQ(pool.ParkedCount("No/Template"), 0u);
  EXPECT_TRUE(log.Lines().empty());
}

namespace {
struct Waking : eng::Component {
  static inline int enabled = 0;
  void OnEnable() override { ++enabled; }
};
}  // namespace

TEST_F(ObjectPoolTest, CopiesWarmedAsleepWakeOnlyWhenFirstTaken) {
  // The coin sound's template plays on waking: warmed asleep, it must not play at the scene's load.
  Waking::enabled = 0;
  eng::Resources::RegisterTemplate("Sfx/Waking", [] {
    auto* go = GameObject::Create("waking");
    go->AddComponent<Waking>();
    return go;
  });
  pool.Warm("Sfx/Waking", 2, false);
  EXPECT_EQ(Waking::enabled, 0);
  EXPECT_EQ(pool.ParkedCount("Sfx/Waking"), 2u);
  pool.GetObject("Sfx/Waking");
  EXPECT_EQ(Waking::enabled, 1);
  pool.Warm("Sfx/Waking", 1);  // awake: enabled once while made, then parked
  EXPECT_EQ(Waking::enabled, 2);
}
