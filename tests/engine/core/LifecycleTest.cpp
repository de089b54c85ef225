#include "CoreFixture.h"
#include "engine/core/Log.h"

using namespace eng;

namespace {
std::vector<std::string> Without(const std::vector<std::string>& j, std::vector<std::string> drop) {
  std::vector<std::string> out;
  for (auto& e : j) {
    bool skip = false;
    for (auto& d : drop)
      if (e.find(d) != std::string::npos) skip = true;
    if (!skip) out.push_back(e);
  }
  return out;
}

Recorder* Add(GameObject* go, const std::string& label) {
  return go->AddComponent<Recorder>(label);
}
}  // namespace

class Lifecycle : public CoreTest {
 public:
  std::vector<std::string> j;
  void SetUp() override {
    CoreTest::SetUp();
    Recorder::journal = &j;
  }
  void TearDown() override {
    CoreTest::TearDown();
    Recorder::journal = nullptr;
  }
  std::vector<std::string> Calls() { return Without(j, {"Update", "FixedUpdate", "LateUpdate"}); }
};

struct Case {
  const char* name;
  std::function<void(Lifecycle&)> act;
  std::vector<std::string> expected;  // without per-frame calls
};

TEST_F(Lifecycle, OrderOfCallsTable) {
  const std::vector<Case> cases = {
      {"creation outside a build wakes at once; Start before the first Update",
       [](Lifecycle& t) {
         Add(GameObject::Create("A"), "a");
         t.Frames(1);
       },
       {"a.Awake", "a.OnEnable", "a.Start"}},
      {"a build scope defers Awake so fields can be set first",
       [](Lifecycle& t) {
         {
           BuildScope b;
           auto* r = Add(GameObject::Create("A"), "a");
           r->label = "set";
         }
         t.Frames(1);
       },
       {"set.Awake", "set.OnEnable", "set.Start"}},
      {"a child under an inactive parent wakes when the parent is activated",
       [](Lifecycle& t) {
         auto* p = GameObject::Create("P");
         p->SetActive(false);
         auto* c = GameObject::Create("C", &p->transform());
         Add(c, "c");
         t.j.push_back("--");
         p->SetActive(true);
         t.Frames(1);
       },
       {"--", "c.Awake", "c.OnEnable", "c.Start"}},
      {"deactivating a parent disables everything below at once; reactivating enables without a new Awake or Start",
       [](Lifecycle& t) {
         auto* p = GameObject::Create("P");
         Add(p, "p");
         Add(GameObject::Create("C", &p->transform()), "c");
         t.Frames(1);
         p->SetActive(false);
         t.Frames(1);
         p->SetActive(true);
         t.Frames(1);
       },
       {"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.Start", "c.Start", "p.OnDisable", "c.OnDisable",
        "p.OnEnable", "c.OnEnable"}},
      {"disabling itself during Start: no Update, OnDisable at once",
       [](Lifecycle& t) {
         auto* r = Add(GameObject::Create("A"), "a");
         r->onCall = [](Recorder& self, const std::string& what) {
           if (what == "Start") self.SetEnabled(false);
         };
         t.Frames(2);
       },
       {"a.Awake", "a.OnEnable", "a.Start", "a.OnDisable"}},
      {"destroying during Update: OnDisable and OnDestroy at the end of the frame, then nothing",
       [](Lifecycle& t) {
         auto* r = Add(GameObject::Create("A"), "a");
         r->onCall = [](Recorder& self, const std::string& what) {
           if (what == "Update") Destroy(self.gameObject());
         };
         t.Frames(3);
       },
       {"a.Awake", "a.OnEnable", "a.Start", "a.OnDisable", "a.OnDestroy"}},
      {"a component that never woke gets no OnDestroy",
       [](Lifecycle& t) {
         auto* go = GameObject::Create("A");
         go->SetActive(false);
         Add(go, "a");
         Destroy(go);
         t.Frames(1);
       },
       {}},
      {"a scene load destroys scene objects but keeps the kept ones",
       [](Lifecycle& t) {
         SceneManager::Register("One", 0, [] { Add(GameObject::Create("S1"), "s1"); });
         SceneManager::Register("Two", 1, [] { Add(GameObject::Create("S2"), "s2"); });
         SceneManager::LoadSceneNow("One");
         auto* kept = GameObject::Create("K");
         Add(kept, "k");
         DontDestroyOnLoad(kept);
         t.Frames(1);
         SceneManager::LoadScene("Two");
         t.j.push_back("--");
         t.Frames(1);
         t.Frames(1);
       },
       {"s1.Awake", "s1.OnEnable", "k.Awake", "k.OnEnable", "s1.Start", "k.Start", "--", "s1.OnDisable",
        "s1.OnDestroy", "s2.Awake", "s2.OnEnable", "s2.Start"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    j.clear();
    c.act(*this);
    EXPECT_EQ(Calls(), c.expected);
    TearDown();
  }
}

TEST_F(Lifecycle, FramePhasesRunInOrder) {
  auto* r = Add(GameObject::Create("A"), "a");
  (void)r;
  Frames(1);  // Start + first frame
  j.clear();
  Frames(1, 0.02f);
  EXPECT_EQ(j, (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  j.clear();
  Frames(1, 0.01f);  // half a fixed step: no FixedUpdate this frame
  EXPECT_EQ(j, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, ThrowingCallbackIsLoggedWithTypeNameAndFrameGoesOn) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  LogCapture log;
  GameObject::Create("T")->AddComponent<Thrower>();
  Add(GameObject::Create("A"), "a");
  Frames(2);
  EXPECT_TRUE(log.Contains("Thrower.Update"));
  EXPECT_TRUE(log.Contains("boom"));
  EXPECT_EQ(std::count(j.begin(), j.end(), "a.Update"), 2);
}

TEST_F(CoreTest, HandlesAnswerAbsentAfterDestroyAndAfterSceneLoad) {
  SceneManager::Register("One", 0, [] { GameObject::Create("X"); });
  SceneManager::LoadSceneNow("One");
  Handle<GameObject> h(GameObject::Find("X"));
  ASSERT_TRUE(h);
  auto* c = h->AddComponent<Recorder>();
  Handle<Recorder> hc(c);
  Destroy(h.Get());
  EXPECT_FALSE(h) << "absent from the Destroy call on";
  EXPECT_FALSE(hc) << "its components too";
  EXPECT_THROW(h->name(), MissingObjectError);
  Frames(1);
  // The slot is reused by new objects, but the old handle stays stale.
  for (int i = 0; i < 10; ++i) GameObject::Create("Y" + std::to_string(i));
  EXPECT_FALSE(h);

  Handle<GameObject> y(GameObject::Find("Y0"));
  ASSERT_TRUE(y);
  SceneManager::LoadScene("One");
  Frames(1);
  EXPECT_FALSE(y);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "One");
  EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 0);
}

TEST_F(CoreTest, TransformsKeepWorldPlacementWhenAskedTo) {
  auto* p = GameObject::Create("P");
  p->transform().SetPosition({10, 0, 0});
  p->transform().SetEulerAngles({0, 90, 0});
  p->transform().SetLocalScale({2, 2, 2});
  auto* c = GameObject::Create("C");
  c->transform().SetPosition({10, 0, 2});

  c->transform().SetParent(&p->transform(), true);
  Vector3 wp = c->transform().position();
  EXPECT_NEAR(wp.x, 10, 1e-4);
  EXPECT_NEAR(wp.z, 2, 1e-4);
  EXPECT_NEAR(c->transform().lossyScale().x, 1, 1e-4);
  Vector3 lp = c->transform().localPosition();
  EXPECT_NEAR(glm::length(lp), 1, 1e-4);  // 2 units away under a parent scaled by 2

  auto* d = GameObject::Create("D");
  d->transform().SetLocalPosition({0, 0, 1});
  d->transform().SetParent(&p->transform(), false);
  // Yaw 90 turns local forward into world +X.
  EXPECT_NEAR(d->transform().position().x, 12, 1e-4);
  EXPECT_NEAR(p->transform().forward().x, 1, 1e-4);
  EXPECT_EQ(p->transform().childCount(), 2);
  EXPECT_EQ(p->transform().GetChild(0), &c->transform());
  EXPECT_EQ(p->transform().Find("D"), &d->transform());

  for (Vector3 e : {Vector3{10, 20, 30}, Vector3{350, 45, 5}, Vector3{0, 270, 0}}) {
    Vector3 back = ToEuler(FromEuler(e));
    EXPECT_NEAR(back.x, e.x, 1e-2);
    EXPECT_NEAR(back.y, e.y, 1e-2);
    EXPECT_NEAR(back.z, e.z, 1e-2);
  }
}

TEST_F(CoreTest, TemplatesAreCopiedOnDemandAndTypedResourcesLookedUpByPath) {
  Resources::RegisterTemplate("Ground/Test", [] {
    auto* go = GameObject::Create("Ground/Test");
    go->SetTag("Ground");
    GameObject::Create("Top", &go->transform());
    return go;
  });
  GameObject* a = Resources::Instantiate("Ground/Test");
  GameObject* b = Resources::Instantiate("Ground/Test");
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(b->transform().childCount(), 1);
  EXPECT_EQ(Resources::Instantiate("Nope/Missing"), nullptr);
  Resources::Register<int>("Tuning/Answer", std::make_shared<int>(42));
  EXPECT_EQ(*Resources::Load<int>("Tuning/Answer"), 42);
  EXPECT_EQ(Resources::Load<float>("Tuning/Answer"), nullptr);
}

TEST(Random, SeededSequencesRepeatAndRangesKeepTheirBounds) {
  Random::Seed(3);
  std::vector<int> a;
  for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 3));
  Random::Seed(3);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 3), a[size_t(i)]);
  bool sawTop = false;
  for (int i = 0; i < 20000; ++i) {
    int v = Random::Range(0, 3);
    ASSERT_TRUE(v >= 0 && v < 3);
    float f = Random::Range(1.0f, 2.0f);
    ASSERT_TRUE(f >= 1.0f && f <= 2.0f);
    if (f == 2.0f) sawTop = true;
  }
  (void)sawTop;  // the top is reachable but rare; bounds are what matter
  EXPECT_EQ(Random::Range(5, 5), 5);
}
