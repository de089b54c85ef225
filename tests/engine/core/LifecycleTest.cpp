/*
 * Compares journals of callbacks with the exact order the engine must make them in, from waking
 * through the frame phases to destruction and scene loads, then checks handles, transforms,
 * resources and random numbers. Recorders and hooks append to the fixture's vector j; a case sets
 * up objects, clears or marks j, steps the world with Frames and compares what was written. Two
 * table tests run many cases within one test and so call SetUp and TearDown themselves around
 * each. Objects made outside a build scope wake during creation, while Start, deferred destruction
 * and requested scene loads wait for a frame.
 */
#include "CoreFixture.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using namespace eng;

namespace {
// Drops by substring, anywhere in the entry, so "Update" alone already catches "a.FixedUpdate" and
// "a.LateUpdate" too. A label that contains a dropped word would make all of that recorder's
// entries vanish.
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
    // Destroying the world still fires OnDisable and OnDestroy into j, so the journal is detached
    // only afterwards. It must be detached, because the static pointer would outlive the fixture
    // that owns j.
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
           // Awake waits for the end of this block. The new label is therefore in place when the
           // first entry is written, giving "set.Awake" and not "a.Awake".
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
         // LoadScene only records a request; the swap comes at the end of the next frame, after
         // the marker. The second frame then gives s2 its Start. Apart from per-frame calls, k
         // writes nothing more, since it neither goes nor wakes again.
         SceneManager::LoadScene("Two");
         t.j.push_back("--");
         t.Frames(1);
         t.Frames(1);
       },
       {"s1.Awake", "s1.OnEnable", "k.Awake", "k.OnEnable", "s1.Start", "k.Start", "--", "s1.OnDisable",
        "s1.OnDestroy", "s2.Awake", "s2.OnEnable", "s2.Start"}},
      {"a parent and its child destroyed in one frame, the child first: the tree goes once, from the top",
       [](Lifecycle& t) {
         auto* p = GameObject::Create("P");
         Add(p, "p");
         auto* c = GameObject::Create("C", &p->transform());
         Add(c, "c");
         t.Frames(1);
         // Both requests are pending when the frame ends. The order they were made in does not
         // matter: both OnDisable calls come before the OnDestroy calls, with the parent first in
         // each pair.
         Destroy(c);
         Destroy(p);
         t.Frames(2);
       },
       {"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable", "p.Start", "c.Start", "p.OnDisable", "c.OnDisable",
        "p.OnDestroy", "c.OnDestroy"}},
      {"a component destroyed with its object in one frame hears OnDestroy once",
       [](Lifecycle& t) {
         auto* go = GameObject::Create("A");
         auto* r = Add(go, "a");
         t.Frames(1);
         Destroy(r);
         Destroy(go);
         t.Frames(2);
       },
       {"a.Awake", "a.OnEnable", "a.Start", "a.OnDisable", "a.OnDestroy"}},
      {"a scene load asked for while the old scene unloads is dropped: the new scene is built once",
       [](Lifecycle& t) {
         SceneManager::Register("One", 0, [] {
           Add(GameObject::Create("S1"), "s1")->onCall = [](Recorder&, const std::string& what) {
             // This runs while the load of Two is tearing S1 down. Had the request been kept, the
             // three frames below would leave time for s3 entries to show up.
             if (what == "OnDestroy") SceneManager::LoadScene("Three");
           };
         });
         SceneManager::Register("Two", 1, [] { Add(GameObject::Create("S2"), "s2"); });
         SceneManager::Register("Three", 2, [] { Add(GameObject::Create("S3"), "s3"); });
         SceneManager::LoadSceneNow("One");
         t.Frames(1);
         SceneManager::LoadScene("Two");
         t.j.push_back("--");
         t.Frames(3);
       },
       {"s1.Awake", "s1.OnEnable", "s1.Start", "--", "s1.OnDisable", "s1.OnDestroy", "s2.Awake", "s2.OnEnable",
        "s2.Start"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // GoogleTest calls SetUp and TearDown only once per test, so each case gets its own clean
    // world here. Clearing j comes after that, because the previous case's TearDown wrote into it.
    SetUp();
    j.clear();
    c.act(*this);
    EXPECT_EQ(Calls(), c.expected);
    TearDown();
  }
}

// Every phase hook writes "hook.<Phase>" into the journal, next to the components' calls, and a tween
// manager runs as in the game.
class FrameOrder : public Lifecycle {
 public:
  bool recording = false;  // the recorded frames have begun (set after a case's setup)
  std::vector<int> hooks;
  void SetUp() override {
    Lifecycle::SetUp();
    // The first case of a table calls SetUp a second time with no TearDown between. Without this,
    // each hook would be registered twice and every phase would write two entries.
    RemoveHooks();
    recording = false;
    TweenManager::Install();
    const std::pair<FramePhase, const char*> phases[] = {
        {FramePhase::Input, "Input"},         {FramePhase::Physics, "Physics"}, {FramePhase::Tween, "Tween"},
        {FramePhase::PreRender, "PreRender"}, {FramePhase::Render, "Render"},   {FramePhase::SceneLoaded, "SceneLoaded"},
        {FramePhase::EndOfFrame, "EndOfFrame"}};
    // The ids are kept because the callbacks hold this: they must leave the world before the
    // fixture does.
    for (auto [phase, name] : phases)
      hooks.push_back(World::Get().AddHook(phase, [this, n = std::string("hook.") + name] { j.push_back(n); }));
  }
  void TearDown() override {
    RemoveHooks();
    TweenManager::KillAll();
    TweenManager::Uninstall();
    Lifecycle::TearDown();
  }
  void RemoveHooks() {
    for (int id : hooks) World::Get().RemoveHook(id);
    hooks.clear();
  }
  std::function<void()> Note(std::string entry) {
    return [this, entry] { j.push_back(entry); };
  }
};

namespace {
// The journal of a plain frame of recorder `r` alone, with `steps` fixed steps.
std::vector<std::string> PlainFrame(int steps, const std::string& r = "a") {
  std::vector<std::string> f{"hook.Input"};
  // Each fixed step is a pair, the component first and the physics hook after it. PlainFrame(2)
  // thus yields FixedUpdate, Physics, FixedUpdate, Physics between the input hook and the single
  // Update; PlainFrame(0) has none.
  for (int i = 0; i < steps; ++i) f.insert(f.end(), {r + ".FixedUpdate", "hook.Physics"});
  f.insert(f.end(), {r + ".Update", "hook.Tween", r + ".LateUpdate", "hook.PreRender", "hook.Render", "hook.EndOfFrame"});
  return f;
}
std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Never returns by itself; it ends with the component that started it. It waits before the first
// write, so starting it leaves no entry, and it takes the journal by pointer, which stays valid in
// the suspended coroutine.
Routine NoteEveryFrame(std::vector<std::string>* j) {
  for (;;) {
    co_await NextFrame{};
    j->push_back("routine");
  }
}
// A started recorder "a" on object "A", the usual subject of a case.
Recorder* StartedA(FrameOrder& t) {
  Recorder* a = Add(GameObject::Create("A"), "a");
  // One 0.02 s frame gets Start out of the way and uses exactly one fixed step. No time is carried
  // over, which the step counts in the table depend on.
  t.Frames(1);
  return a;
}
}  // namespace

struct FrameCase {
  const char* name;
  std::function<void(FrameOrder&)> setup;  // not recorded
  std::vector<float> frames;               // recorded, in seconds of real time each
  std::vector<std::string> expected;
};

// The step counts follow from a fixed step of 0.02 s. Frames of 0.05 and 0.01 s: two steps leave
// 0.01, which with the next 0.01 makes one more. Frames of 0.015, 0.015 and 0.005 s: nothing, then
// 0.03 gives one step and leaves 0.01, then 0.015 is too little. After a 1 s stall, eight steps
// use 0.16 s and the other 0.84 s are dropped, so 0.01 s more runs none.
TEST_F(FrameOrder, WholeFrameTable) {
  const std::vector<FrameCase> cases = {
      {"one frame with every phase: hooks, a delayed call, a routine, a tween, a destroy and a scene load",
       [](FrameOrder& t) {
         SceneManager::Register("One", 0, [&t] {
           Add(GameObject::Create("A"), "a")->onCall = [&t](Recorder&, const std::string& what) {
             // The warm-up frame in this setup also runs these callbacks; unguarded, it would
             // destroy B and ask for the other scene before recording starts.
             if (!t.recording) return;
             if (what == "Update") Destroy(GameObject::Find("B"));  // later in the walk: no Update for b
             if (what == "LateUpdate") SceneManager::LoadScene("Two");
           };
           Add(GameObject::Create("B"), "b");
         });
         SceneManager::Register("Two", 1, [] { Add(GameObject::Create("S2"), "s2"); });
         SceneManager::LoadSceneNow("One");
         // Kept has no recorder and so writes nothing itself. It carries the tween across the
         // scene load, which is why "tween" shows up in both frames while the routine on A stops
         // after the first.
         auto* kept = GameObject::Create("Kept");
         DontDestroyOnLoad(kept);
         t.Frames(1);
         auto* a = GameObject::Find("A")->GetComponent<Recorder>();
         a->Invoke(0.02f, t.Note("delayed call"));
         a->StartRoutine(NoteEveryFrame(&t.j));
         Tweens::MoveX(kept->transform(), 5, 10).OnUpdate(t.Note("tween"));
       },
       {0.02f, 0.02f},
       {"hook.Input", "a.FixedUpdate", "b.FixedUpdate", "hook.Physics", "a.Update", "delayed call", "routine", "tween",
        "hook.Tween", "a.LateUpdate", "hook.PreRender", "hook.Render", "b.OnDisable", "b.OnDestroy", "a.OnDisable",
        "a.OnDestroy", "s2.Awake", "s2.OnEnable", "hook.SceneLoaded", "hook.EndOfFrame",
        // The next frame: the new scene starts before its first fixed step; the routine died with its owner.
        "hook.Input", "s2.Start", "s2.FixedUpdate", "hook.Physics", "s2.Update", "tween", "hook.Tween",
        "s2.LateUpdate", "hook.PreRender", "hook.Render", "hook.EndOfFrame"}},
      {"a 0.05 s frame runs two fixed steps and carries 0.01 s into the next frame",
       [](FrameOrder& t) { StartedA(t); }, {0.05f, 0.01f}, Concat({PlainFrame(2), PlainFrame(1)})},
      {"frames shorter than a step run none until the carried time makes one",
       [](FrameOrder& t) { StartedA(t); }, {0.015f, 0.015f, 0.005f}, Concat({PlainFrame(0), PlainFrame(1), PlainFrame(0)})},
      {"a 1 s stall runs at most 8 fixed steps and drops the rest",
       [](FrameOrder& t) { StartedA(t); }, {1.0f, 0.01f}, Concat({PlainFrame(8), PlainFrame(0)})},
      {"time scale 2 doubles the fixed steps of a frame",
       [](FrameOrder& t) {
         // Started at normal speed, so the scale applies just to the recorded frame: 0.02 s times
         // 2 is 0.04 s, two steps.
         StartedA(t);
         Time::SetTimeScale(2);
       },
       {0.02f}, PlainFrame(2)},
      {"time scale 0: Update and LateUpdate go on, no fixed step, delayed calls and tweens wait",
       [](FrameOrder& t) {
         Recorder* a = StartedA(t);
         Time::SetTimeScale(0);
         // Both delays of 0.01 s would run out within the first 0.02 s frame in real time. Their
         // absence from the journal shows that they count scaled time.
         a->Invoke(0.01f, t.Note("delayed call"));
         Tweens::MoveX(a->transform(), 5, 1).SetDelay(0.01f).OnUpdate(t.Note("tween"));
       },
       {0.02f, 0.02f}, Concat({PlainFrame(0), PlainFrame(0)})},
      {"destroying one component alone: its object and its other component go on",
       [](FrameOrder& t) {
         auto* go = GameObject::Create("A");
         // a1 asks for its own destruction in Update. It misses LateUpdate at once, but its
         // OnDisable and OnDestroy wait until after the render hook; a2 goes on within the same
         // frame.
         Add(go, "a1")->onCall = [&t](Recorder& self, const std::string& what) {
           if (t.recording && what == "Update") Destroy(&self);
         };
         Add(go, "a2");
         t.Frames(1);
       },
       {0.02f, 0.02f},
       Concat({{"hook.Input", "a1.FixedUpdate", "a2.FixedUpdate", "hook.Physics", "a1.Update", "a2.Update", "hook.Tween",
                "a2.LateUpdate", "hook.PreRender", "hook.Render", "a1.OnDisable", "a1.OnDestroy", "hook.EndOfFrame"},
               PlainFrame(1, "a2")})},
      {"destroying an object earlier in the Update walk: it has had its Update, it gets no LateUpdate",
       [](FrameOrder& t) {
         // Creation order sets the walk order here: B comes before A, so b has updated when a
         // destroys its object. In the first case A comes first and b gets no Update.
         Add(GameObject::Create("B"), "b");
         Add(GameObject::Create("A"), "a")->onCall = [&t](Recorder&, const std::string& what) {
           if (t.recording && what == "Update") Destroy(GameObject::Find("B"));
         };
         t.Frames(1);
       },
       {0.02f, 0.02f},
       Concat({{"hook.Input", "b.FixedUpdate", "a.FixedUpdate", "hook.Physics", "b.Update", "a.Update", "hook.Tween",
                "a.LateUpdate", "hook.PreRender", "hook.Render", "b.OnDisable", "b.OnDestroy", "hook.EndOfFrame"},
               PlainFrame(1)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    c.setup(*this);
    j.clear();
    recording = true;
    for (float dt : c.frames) Frames(1, dt);
    EXPECT_EQ(j, c.expected);
    TearDown();
  }
}

TEST_F(FrameOrder, AnythingAHookOrABuilderThrowsIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  // An int is not a std::exception and carries no text, so the log can say just "unknown error".
  World::Get().AddHook(FramePhase::Physics, [] { throw 42; });
  World::Get().AddHook(FramePhase::Physics, Note("after the throwing hook"));
  StartedA(*this);
  j.clear();
  EXPECT_NO_THROW(Frames(1));
  EXPECT_TRUE(log.Contains("engine hook failed: unknown error"));
  EXPECT_EQ(std::count(j.begin(), j.end(), "after the throwing hook"), 1);
  EXPECT_EQ(j.back(), "hook.EndOfFrame");

  struct NotAnException {};
  SceneManager::Register("Broken", 0, [] {
    GameObject::Create("Half");
    throw NotAnException{};
  });
  EXPECT_NO_THROW(SceneManager::LoadSceneNow("Broken"));
  EXPECT_TRUE(log.Contains("building scene \"Broken\" failed: unknown error"));
  EXPECT_NE(GameObject::Find("Half"), nullptr);
}

TEST_F(CoreTest, SceneRequestsDuringAnUnloadAreDroppedAndTheNewestLaterOneWins) {
  LogCapture log;
  bool nowRefused = false;
  SceneManager::Register("One", 0, [&] {
    Add(GameObject::Create("S1"), "s1")->onCall = [&](Recorder&, const std::string& what) {
      if (what == "OnDisable") SceneManager::LoadScene(2);
      if (what == "OnDestroy") nowRefused = !SceneManager::LoadSceneNow("Three");
    };
  });
  SceneManager::Register("Two", 1, [] {
    // Asked for after the builder has finished: both are kept, the newer wins.
    Add(GameObject::Create("S2"), "s2")->onCall = [](Recorder&, const std::string& what) {
      if (what == "Start") SceneManager::LoadScene("Three"), SceneManager::LoadScene("One");
    };
  });
  SceneManager::Register("Three", 2, [] { GameObject::Create("S3"); });
  SceneManager::LoadSceneNow("One");
  // The counter may already be above zero from earlier tests, so the check at the end compares the
  // difference: Two and One make 2, and Three never loads.
  const int loads = SceneManager::LoadCount();
  SceneManager::LoadScene("Two");
  Frames(1);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Two");
  EXPECT_TRUE(nowRefused);
  EXPECT_TRUE(log.Contains("scene \"Three\" asked for while the old scene unloads for \"Two\"; load ignored"));
  EXPECT_FALSE(SceneManager::LoadPending()) << "nothing asked for during the unload survives it";
  Frames(1);  // s2.Start asks for Three, then One
  EXPECT_EQ(SceneManager::ActiveSceneName(), "One");
  EXPECT_EQ(SceneManager::LoadCount(), loads + 2);
  EXPECT_EQ(GameObject::Find("S3"), nullptr);
  World::Get().DestroyAll();  // before the flag the callbacks point at goes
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
  // Created after the thrower, so its Update comes later in the walk; two entries in two frames
  // show that the exception stops neither.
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
  // The object is deleted only when the frame ends, yet the handles must already answer absent,
  // and going through one throws.
  Destroy(h.Get());
  EXPECT_FALSE(h) << "absent from the Destroy call on";
  EXPECT_FALSE(hc) << "its components too";
  EXPECT_THROW(h->name(), MissingObjectError);
  Frames(1);
  // The slot is reused by new objects, but the old handle stays stale.
  for (int i = 0; i < 10; ++i) GameObject::Create("Y" + std::to_string(i));
  EXPECT_FALSE(h);

  // Y0 was made while scene One was active and was not marked to be kept, so loading the same
  // scene again removes it.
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

  // c is 2 units from p, whose scale is 2. Keeping the world placement therefore gives a local
  // distance of 2 / 2 = 1, and a world scale of 1 needs a local scale of 0.5.
  c->transform().SetParent(&p->transform(), true);
  Vector3 wp = c->transform().position();
  EXPECT_NEAR(wp.x, 10, 1e-4);
  EXPECT_NEAR(wp.z, 2, 1e-4);
  EXPECT_NEAR(c->transform().lossyScale().x, 1, 1e-4);
  Vector3 lp = c->transform().localPosition();
  EXPECT_NEAR(glm::length(lp), 1, 1e-4);  // 2 units away under a parent scaled by 2

  auto* d = GameObject::Create("D");
  d->transform().SetLocalPosition({0, 0, 1});
  // Here the local values stay and the world ones change: forward 1 is scaled to 2, turned to +X
  // by the parent's yaw and added to 10, giving x = 12.
  d->transform().SetParent(&p->transform(), false);
  // Yaw 90 turns local forward into world +X.
  EXPECT_NEAR(d->transform().position().x, 12, 1e-4);
  EXPECT_NEAR(p->transform().forward().x, 1, 1e-4);
  EXPECT_EQ(p->transform().childCount(), 2);
  EXPECT_EQ(p->transform().GetChild(0), &c->transform());
  EXPECT_EQ(p->transform().Find("D"), &d->transform());

  // The angles themselves are compared, not the rotations, so 350 has to come back from ToEuler as
  // 350 and not as -10.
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
  // The type belongs to the lookup: the path exists but holds an int, so asking for a float
  // answers null.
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
    // The integer range leaves out its upper bound, so the values are 0, 1 and 2; the float range
    // may reach 2.0.
    int v = Random::Range(0, 3);
    ASSERT_TRUE(v >= 0 && v < 3);
    float f = Random::Range(1.0f, 2.0f);
    ASSERT_TRUE(f >= 1.0f && f <= 2.0f);
    if (f == 2.0f) sawTop = true;
  }
  (void)sawTop;  // the top is reachable but rare; bounds are what matter
}
