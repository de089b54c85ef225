#include "engine/core/Log.h"
#include "engine/tween/TweenHandle.h"
#include "tests/engine/tween/TweenFixture.h"

using namespace eng;

namespace {
Tween& Noop(float seconds) { return Tweens::Value(nullptr, 0, 1, seconds, [](float) {}); }
}  // namespace

// Append, Join, Insert, intervals and callbacks, recorded as "label@hundredths of a second".
TEST_F(TweenTest, SequenceRunsItsTimelineInOrder) {
  for (float dt : {0.05f, 10.0f}) {  // small steps, and one step over the whole timeline
    SCOPED_TRACE(dt);
    journal.clear();
    clock = 0;
    Sequence& s = Sequence::Create();
    s.AppendCallback(Note("start"))
        .Append(Noop(0.5f).OnComplete(Note("a")))
        .Join(Noop(0.25f).OnComplete(Note("joined")))
        .AppendCallback(Note("between"))
        .Append(Noop(0.5f).SetDelay(0.25f).OnComplete(Note("b")))
        .Insert(0.1f, Noop(0.2f).OnComplete(Note("inserted")))
        .InsertCallback(0.4f, Note("at0.4"))
        .AppendInterval(0.25f)
        .AppendCallback(Note("end"))
        .PrependInterval(0.1f)
        .OnComplete(Note("done"));
    EXPECT_FLOAT_EQ(s.Length(), 1.6f);
    Step(dt > 1 ? 1 : 40, dt);
    if (dt < 1) {
      EXPECT_EQ(journal, (std::vector<std::string>{"start@10", "joined@35", "inserted@40", "at0.4@50", "a@60",
                                                   "between@60", "b@135", "end@160", "done@160"}));
    } else {
      std::vector<std::string> order;
      for (auto& j : journal) order.push_back(j.substr(0, j.find('@')));
      EXPECT_EQ(order, (std::vector<std::string>{"start", "joined", "inserted", "at0.4", "a", "between", "b", "end",
                                                 "done"}));
    }
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
  }
}

TEST_F(TweenTest, ChainedTweensReadTheirStartWhenTheTimelineReachesThem) {
  GameObject* go = Object();
  go->transform().SetPosition({0, 1, 0});
  Sequence& s = Sequence::Create();
  s.Append(Tweens::MoveY(go->transform(), -1, 0.18f)).Append(Tweens::MoveY(go->transform(), 1, 0.18f).SetEase(Ease::Linear));
  Step(9, 0.02f);
  EXPECT_EQ(go->transform().position().y, -1);
  Step(1, 0.02f);  // had the second move read its start at creation, it would go from 1 to 1
  EXPECT_NEAR(go->transform().position().y, -1 + 2 * (0.02f / 0.18f), 1e-4f);
  Step(8, 0.02f);
  EXPECT_EQ(go->transform().position().y, 1);
}

// A callback and a short interval repeated with restart loops: one call per loop even when a frame
// covers more than one loop, and one completion.
TEST_F(TweenTest, RestartLoopsRunEveryLoopsCallbacks) {
  int spawned = 0, completions = 0;
  Sequence::Create()
      .AppendCallback([&] { ++spawned; })
      .AppendInterval(0.01f)
      .SetLoops(10, LoopType::Restart)
      .OnComplete([&] { ++completions; });
  Step(1, 1 / 60.0f);
  EXPECT_EQ(spawned, 2);
  Step(5, 1 / 60.0f);  // 0.1 s
  EXPECT_EQ(spawned, 10);
  EXPECT_EQ(completions, 1);
  Step(5, 1 / 60.0f);
  EXPECT_EQ(spawned, 10);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, SequenceLoopsReplayTweensFromTheirFirstStart) {
  GameObject* go = Object();
  std::vector<float> seen;
  Sequence::Create()
      .Append(Tweens::LocalMoveX(go->transform(), 2, 1).SetEase(Ease::Linear))
      .AppendCallback([&] { seen.push_back(go->transform().localPosition().x); })
      .SetLoops(3);
  Step(15, 0.1f);  // half way through the second loop
  EXPECT_NEAR(go->transform().localPosition().x, 1, 1e-4f);
  Step(20, 0.1f);
  EXPECT_EQ(seen, (std::vector<float>{2, 2, 2}));
}

// One easing over the whole timeline: the inner tween keeps its own (Linear here), and a callback
// half way along the timeline fires when the eased position gets there.
TEST_F(TweenTest, SequenceEaseShapesTheWholeTimeline) {
  float v = 0;
  Sequence& s = Sequence::Create();
  s.Append(Tweens::Value(nullptr, 0, 1, 1, [&](float x) { v = x; }).SetEase(Ease::Linear))
      .InsertCallback(0.5f, Note("half"))
      .SetEase(Ease::InQuad);
  Step(5, 0.1f);
  EXPECT_NEAR(v, 0.25f, 1e-5f);
  EXPECT_TRUE(journal.empty());
  Step(5, 0.1f);
  EXPECT_EQ(journal, std::vector<std::string>{"half@80"});  // InQuad reaches 0.5 at sqrt(0.5) = 0.71 s
  EXPECT_EQ(v, 1);
}

// Kept after completion, restarted later: values go back and callbacks run again. Appending to a
// kept, finished sequence plays the new part.
TEST_F(TweenTest, KeptSequenceRestartsAndPlaysOnIntoAppendedParts) {
  GameObject* go = Object();
  int completions = 0;
  Sequence& s = Sequence::Create();
  s.Append(Tweens::ScaleY(go->transform(), 0.5f, 0.5f)).SetAutoKill(false).OnComplete([&] { ++completions; });
  TweenHandle h = s;
  Step(10, 0.1f);
  ASSERT_TRUE(h);
  EXPECT_TRUE(s.IsComplete());
  EXPECT_EQ(completions, 1);

  s.Restart();
  EXPECT_EQ(go->transform().localScale().y, 1);
  Step(5, 0.1f);
  EXPECT_EQ(go->transform().localScale().y, 0.5f);
  EXPECT_EQ(completions, 2);

  float v = 0;
  s.Append(Tweens::Value(nullptr, 0, 3, 0.5f, [&](float x) { v = x; }));
  EXPECT_FALSE(s.IsComplete());
  Step(5, 0.1f);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(completions, 3);
  s.Kill();
  EXPECT_FALSE(h);
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}

// The reward flight: a spawner puts one flight at time 0 of a group per loop; the group starts
// empty, must not finish before a flight lands, and must finish exactly once.
TEST_F(TweenTest, EmptyGroupWaitsForTheFlightsItIsGiven) {
  for (bool groupFirst : {false, true}) {
    SCOPED_TRACE(groupFirst);
    clock = 0;
    journal.clear();
    GameObject* parent = Object("parent");
    Sequence* group = nullptr;
    Sequence* spawner = nullptr;
    if (groupFirst) group = &Sequence::Create();
    spawner = &Sequence::Create();
    if (!groupFirst) group = &Sequence::Create();
    group->OnComplete(Note("credit"));
    int landed = 0;
    spawner
        ->AppendCallback([&, group] {
          GameObject* icon = GameObject::Create("icon", &parent->transform());
          group->Insert(0, Tweens::Move(icon->transform(), {0, 100, 0}, 0.6f)
                               .SetEase(Ease::InBack)
                               .OnComplete([&, icon] {
                                 ++landed;
                                 icon->SetActive(false);
                               }));
        })
        .AppendInterval(0.01f)
        .SetLoops(5);
    Step(29, 0.02f);  // the flights take 0.6 s
    EXPECT_EQ(landed, 0);
    EXPECT_TRUE(journal.empty());
    Step(2, 0.02f);
    EXPECT_EQ(landed, 5);
    ASSERT_EQ(journal.size(), 1u);
    Step(20, 0.02f);
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(TweenManager::ActiveCount(), 0u);
  }
}

TEST_F(TweenTest, DestroyedTargetInsideASequenceIsDroppedSilently) {
  GameObject* go = Object();
  int calls = 0;
  Sequence& s = Sequence::Create();
  s.Append(Tweens::MoveX(go->transform(), 1, 0.5f).OnComplete([&] { ++calls; }))
      .AppendCallback(Note("after"))
      .OnComplete(Note("done"));
  Step(2, 0.1f);
  Destroy(go);
  Step(5, 0.1f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"after@50", "done@50"}));

  // A sequence linked to an object dies with it, children included, without callbacks.
  GameObject* owner = Object("owner");
  Sequence::Create(owner).Append(Noop(1).OnComplete(Note("never"))).OnComplete(Note("never"));
  Step(1, 0.1f);
  EXPECT_EQ(TweenManager::ActiveCount(), 2u);
  Destroy(owner);
  Step(20, 0.1f);
  EXPECT_EQ(journal.size(), 2u);
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}

TEST_F(TweenTest, MisuseOfSequencesIsLoggedAndIgnored) {
  LogCapture log;
  Sequence& a = Sequence::Create();
  Sequence& b = Sequence::Create();
  Tween& t = Noop(1);
  a.Append(t);
  b.Append(t);  // already in a
  a.Append(a);  // itself
  b.Append(a);
  a.Append(b);  // would make a loop
  Tween& endless = Noop(1).SetLoops(-1);
  b.Append(endless);
  EXPECT_EQ(endless.Loops(), 1);
  EXPECT_TRUE(log.Contains("already belongs to a sequence"));
  EXPECT_TRUE(log.Contains("cannot contain itself"));
  EXPECT_TRUE(log.Contains("endless loops"));
  EXPECT_FLOAT_EQ(b.Length(), 2);  // a, then the endless one played once
  Step(25, 0.1f);
  EXPECT_EQ(TweenManager::ActiveCount(), 0u);
}
