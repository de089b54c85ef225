/*
 * Exercises the animation engine on a small rig, checking states, bone poses, log lines and
 * allocations. The fixture builds a root with Body and Body/Arm below it and a controller whose
 * clips move them; a test then sets parameters or calls Play, runs frames through the world, and
 * reads back the state name or the bone transforms. World and game time are global, so the fixture
 * clears both before a test. Frames default to 0.1 s and the clips from Move last one second, so
 * ten frames are one pass. Two further tests sample clips directly, without an animator.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/support/AllocationCounter.h"

using namespace eng;

namespace {

// Folds angles above 180 into negative ones, so that a turn to -90, read back as 270, compares as
// -90 again.
float ZAngle(const Transform& t) {
  float z = t.localEulerAngles().z;
  return z > 180 ? z - 360 : z;
}

// A clip that moves the "Body" bone up by `height` over one second and turns "Body/Arm" to `angle`.
std::shared_ptr<AnimationClip> Move(std::string name, float height, float angle, bool loop = true) {
  // Both tracks end at second 1, which makes normalised time equal to seconds: at 0.5 a height of
  // 4 gives y = 2. The paths are relative to the object that carries the animator.
  auto c = std::make_shared<AnimationClip>(std::move(name), loop);
  c->Position("Body", {{0, {0, 0, 0}}, {1, {0, height, 0}}}, Interpolation::Linear);
  c->EulerRotation("Body/Arm", {{0, {0, 0, 0}}, {1, {0, 0, angle}}}, Interpolation::Linear);
  return c;
}

}  // namespace

class AnimatorTest : public ::testing::Test {
 public:
  GameObject* root = nullptr;
  Transform* body = nullptr;
  Transform* arm = nullptr;
  Animator* anim = nullptr;
  std::shared_ptr<AnimatorController> ctrl;

  void SetUp() override {
    World::Get().DestroyAll();
    Time::Reset();
    root = GameObject::Create("Dancer");
    body = &GameObject::Create("Body", &root->transform())->transform();
    arm = &GameObject::Create("Arm", body)->transform();
    // Idle stands still; Swing and Robot are dances switched by a boolean each; the "Tips" trigger
    // plays a one-second Hop that returns to Idle when it ends.
    ctrl = std::make_shared<AnimatorController>("Dancer");
    ctrl->AddBool("Swing").AddBool("Robot").AddTrigger("Tips").AddFloat("Speed").AddInt("Mood");
    auto idle = std::make_shared<AnimationClip>("Idle", true);
    // A single key gives a constant pose, so Idle puts Body back at the origin after a dance has
    // moved it.
    idle->Position("Body", {{0, {0, 0, 0}}});
    ctrl->AddState("Idle", idle);
    ctrl->AddState("Swing", Move("Swing", 1, 90));
    ctrl->AddState("Robot", Move("Robot", 2, -90));
    ctrl->AddState("Hop", Move("Hop", 4, 0, false));
    ctrl->AddState("Run", nullptr, 2);
    ctrl->AddState("Show", Move("Show", 1, 90));  // left only by Play
    for (const char* dance : {"Swing", "Robot"}) {
      // Leaving from any state lets one dance replace another without passing through Idle. The
      // matching way out tests the same boolean inverted, so a dance lasts exactly as long as its
      // flag is set.
      ctrl->AddTransition(std::string(AnimatorController::kAnyState), dance).If(dance);
      ctrl->AddTransition(dance, "Idle").IfNot(dance);
    }
    ctrl->AddTransition("Idle", "Hop").If("Tips");
    // Hop does not loop, so it leaves on reaching the end of its clip; no parameter is involved.
    ctrl->AddTransition("Hop", "Idle").ExitTime(1);
    // The two conditions are joined by "and": Speed above 0.5 alone must not start Run, Mood has
    // to equal 2 as well.
    ctrl->AddTransition("Idle", "Run").Greater("Speed", 0.5f).Equals("Mood", 2);
    anim = root->AddComponent<Animator>();
    anim->SetController(ctrl);
  }
  void TearDown() override { World::Get().DestroyAll(); }
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) World::Get().RunFrame(dt);
  }
};

// The steps share one animator and build on each other: each starts from the state, parameters and
// pending triggers that the one before left behind. Inserting or reordering a step therefore
// changes what the later ones expect.
TEST_F(AnimatorTest, ParametersAndTriggersDriveTransitions) {
  struct Step {
    const char* what;
    std::function<void(Animator&)> act;
    int frames;
    const char* state;
  };
  // The frame counts matter. Switching dances gets one frame, so a detour through Idle would be
  // caught. Twelve frames are 1.2 s, enough for the one-second Hop to end and for a trigger that
  // was not used up to show itself by firing again. Leaving Swing with Tips still pending takes
  // two frames: one to reach Idle, one to enter Hop.
  const std::vector<Step> steps = {
      {"starts in the first state", [](Animator&) {}, 1, "Idle"},
      {"a dance's boolean starts it", [](Animator& a) { a.SetBool("Swing", true); }, 1, "Swing"},
      {"it stays while the boolean holds", [](Animator&) {}, 12, "Swing"},
      {"switching dances in one frame goes straight to the new one",
       [](Animator& a) {
         a.SetBool("Swing", false);
         a.SetBool("Robot", true);
       },
       1, "Robot"},
      {"clearing it returns to idle", [](Animator& a) { a.SetBool("Robot", false); }, 1, "Idle"},
      {"a trigger fires once", [](Animator& a) { a.SetTrigger("Tips"); }, 1, "Hop"},
      {"and is used up: the clip ends and idle stays", [](Animator&) {}, 12, "Idle"},
      {"a trigger waits until a transition can use it",
       [](Animator& a) {
         a.SetBool("Swing", true);
         a.SetTrigger("Tips");
       },
       3, "Swing"},
      {"... and fires from idle later", [](Animator& a) { a.SetBool("Swing", false); }, 2, "Hop"},
      {"a reset trigger does not fire",
       [](Animator& a) {
         a.SetTrigger("Tips");
         a.ResetTrigger("Tips");
       },
       12, "Idle"},
      {"float and int conditions must all hold", [](Animator& a) { a.SetFloat("Speed", 1.0f); }, 2, "Idle"},
      {"... and then fire", [](Animator& a) { a.SetInteger("Mood", 2); }, 1, "Run"},
  };
  for (const Step& s : steps) {
    s.act(*anim);
    Frames(s.frames);
    EXPECT_EQ(anim->CurrentStateName(), s.state) << s.what;
  }
  // Unlike triggers, these values survive the transitions that read them: Speed and Mood still
  // hold after Run has started.
  EXPECT_TRUE(anim->GetBool("Robot") == false && anim->GetFloat("Speed") == 1.0f && anim->GetInteger("Mood") == 2);
}

// The first frame after Play shows time 0, so the pose after n frames belongs to (n - 1) * 0.1 s.
// Six frames give 0.5 s, hence y = 0.5 and half of the 90 degree turn; sixteen give 1.5 s, which
// wraps to 0.5 again.
TEST_F(AnimatorTest, BoneCurvesMoveChildrenOnGameTime) {
  anim->Play("Show");
  Frames(1);  // shows the start of the state
  EXPECT_NEAR(body->localPosition().y, 0.0f, 1e-5f);
  Frames(5);  // 0.5 s into the clip
  EXPECT_NEAR(body->localPosition().y, 0.5f, 1e-4f);
  EXPECT_NEAR(ZAngle(*arm), 45.0f, 1e-2f);
  Frames(10);  // 1.5 s: looped to the middle again
  EXPECT_NEAR(body->localPosition().y, 0.5f, 1e-4f);
  // The animator's speed scales game time; 0 holds the pose.
  anim->speed = 0;
  Frames(3);
  // One more 0.1 s step still shows after the speed drops to 0, hence 0.6 and not 0.5. The next
  // three frames prove that the pose then stays put.
  EXPECT_NEAR(body->localPosition().y, 0.6f, 1e-4f);
  Frames(3);
  EXPECT_NEAR(body->localPosition().y, 0.6f, 1e-4f);
}

TEST_F(AnimatorTest, PlayRestartsAStateFromItsStart) {
  anim->Play("Show");
  Frames(8);
  // Makes sure the clip is well under way, since otherwise the zero expected after the second Play
  // would prove nothing.
  EXPECT_GT(anim->NormalizedTime(), 0.7f);
  anim->Play("Show");  // already in it: starts again
  // Read before another frame runs: Play resets the time at once, not at the next update.
  EXPECT_EQ(anim->NormalizedTime(), 0.0f);
  Frames(1);
  EXPECT_NEAR(body->localPosition().y, 0.0f, 1e-5f);
  // The last argument is a normalised start time: 0.125 of Hop's rise to 4 is y = 0.5, shown by
  // the very next frame.
  anim->Play("Hop", 0, 0.125f);
  Frames(1);
  EXPECT_EQ(anim->CurrentStateName(), "Hop");
  EXPECT_NEAR(body->localPosition().y, 0.5f, 1e-4f);
}

TEST_F(AnimatorTest, DisabledAnimatorLeavesThePose) {
  anim->Play("Show");
  Frames(4);
  Vector3 pos = body->localPosition();
  Quaternion rot = arm->localRotation();
  // The pose must have left its rest position, or a reset to the origin on disabling would go
  // unnoticed.
  ASSERT_GT(pos.y, 0.2f);
  anim->SetEnabled(false);  // the ragdoll takes over from here
  // The parameter is stored although the animator is off. It has no effect during the ten frames
  // below, and the first frame after enabling acts on it.
  anim->SetBool("Robot", true);
  Frames(10);
  EXPECT_EQ(body->localPosition(), pos);
  EXPECT_EQ(arm->localRotation(), rot);
  EXPECT_EQ(anim->CurrentStateName(), "Show");
  // Physics may move the bones meanwhile; nothing pulls them back while disabled.
  body->SetLocalPosition({5, 5, 5});
  Frames(2);
  EXPECT_EQ(body->localPosition(), Vector3(5, 5, 5));
  anim->SetEnabled(true);
  Frames(1);
  EXPECT_EQ(anim->CurrentStateName(), "Robot");
}

// Both clips hold a constant pose, so y shows nothing but the blend weight. With a 0.4 s fade and
// 0.1 s frames the weight grows by a quarter per frame from 0, and Body goes from 0 to 2 in steps
// of 0.5. The frame that starts the transition still shows the old pose.
TEST_F(AnimatorTest, CrossfadeBlendsFromTheShownPose) {
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("Up");
  auto low = std::make_shared<AnimationClip>("Low", true);
  low->Position("Body", {{0, {0, 0, 0}}});
  auto high = std::make_shared<AnimationClip>("High", true);
  high->Position("Body", {{0, {0, 2, 0}}});
  c->AddState("Low", low).AddState("High", high);
  c->AddTransition("Low", "High").If("Up").Duration(0.4f);
  anim->SetController(c);
  Frames(1);
  anim->SetBool("Up", true);
  std::vector<float> ys;
  for (int i = 0; i < 6; ++i) {
    Frames(1);
    ys.push_back(body->localPosition().y);
  }
  const std::vector<float> expected = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.0f};
  // The sixth sample guards against overshoot: once the fade is complete the pose stays at 2.
  for (size_t i = 0; i < ys.size(); ++i) EXPECT_NEAR(ys[i], expected[i], 1e-4f) << "frame " << i;
  EXPECT_FALSE(anim->IsInTransition());
}

// Three rounds of three different mistakes must leave three lines, not nine, so a mistake repeated
// every frame cannot flood the log. A refused call changes nothing: an unknown boolean reads as
// false and the state stays Idle.
TEST_F(AnimatorTest, UnknownNamesLogOnceAndAreIgnored) {
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    anim->SetBool("Moonwalk", true);
    anim->SetTrigger("Swing");  // a bool, not a trigger
    anim->Play("Nowhere");
  }
  EXPECT_FALSE(anim->GetBool("Moonwalk"));
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  EXPECT_EQ(log.Lines().size(), 3u);
  EXPECT_TRUE(log.Contains("no parameter \"Moonwalk\""));
  EXPECT_TRUE(log.Contains("is a bool, not a trigger"));
  EXPECT_TRUE(log.Contains("no state \"Nowhere\""));
  // Bad controller content: a missing bone and a transition to nowhere are reported, the rest works.
  auto c = std::make_shared<AnimatorController>("Broken");
  auto clip = Move("Clip", 1, 0);
  clip->Position("Tail", {{0, {1, 1, 1}}});
  c->AddState("A", clip).AddTrigger("Go");
  c->AddTransition("A", "Missing").If("Go");
  // This transition has no condition and no exit time. Were it to fire on every frame, A would
  // keep restarting and Body could not reach the 0.5 expected after six frames.
  c->AddTransition("A", "A");
  // Drops the three earlier lines, so that the checks below see only what the new controller
  // reports.
  log.Clear();
  anim->SetController(c);
  Frames(6);
  EXPECT_TRUE(log.Contains("names a state that layer 0 lacks"));
  EXPECT_TRUE(log.Contains("neither conditions nor an exit time"));
  EXPECT_TRUE(log.Contains("\"Tail\", which is not below this object"));
  EXPECT_NEAR(body->localPosition().y, 0.5f, 1e-4f);
}

// The exit time of 0.55 falls between the frame times 0.5 and 0.6, so the transition has to fire
// on passing the value, not on hitting it. After six frames the clip is still short of it; two
// more carry it past.
TEST_F(AnimatorTest, ExitTimeBelowOneFiresInTheFirstLoopThatReachesIt) {
  auto c = std::make_shared<AnimatorController>();
  c->AddState("Loop", Move("Loop", 1, 0, true)).AddState("After", nullptr);
  c->AddTransition("Loop", "After").ExitTime(0.55f);
  anim->SetController(c);
  Frames(6);  // normalised time 0.5 after the sixth frame's advance
  EXPECT_EQ(anim->CurrentStateName(), "Loop");
  Frames(2);
  EXPECT_EQ(anim->CurrentStateName(), "After");
}

TEST_F(AnimatorTest, UpperLayerOverridesByItsWeight) {
  auto c = std::make_shared<AnimatorController>();
  auto base = std::make_shared<AnimationClip>("Base", true);
  base->Position("Body", {{0, {0, 2, 0}}});
  auto top = std::make_shared<AnimationClip>("Top", true);
  top->Position("Body", {{0, {0, 4, 0}}});
  // Putting a state into layer 1 is what creates the second layer. Its weight of 0.25 moves the
  // base pose a quarter of the way to its own: 2 + (4 - 2) * 0.25 = 2.5.
  c->AddState("Base", base).AddState("Top", top, 1, 1).SetLayerWeight(1, 0.25f);
  anim->SetController(c);
  Frames(1);
  EXPECT_EQ(anim->layerCount(), 2);
  EXPECT_NEAR(body->localPosition().y, 2.5f, 1e-4f);
}

TEST(AnimationClip, InterpolationTable) {
  struct Case {
    const char* what;
    Interpolation interp;
    std::vector<Keyframe<Vector3>> keys;
    float t;
    float expected;  // y
  };
  // Smooth at 0.5 s of a two-second span is a quarter of the way in: 3 * 0.25² - 2 * 0.25³ =
  // 0.15625, times 4 gives 0.625, where linear gives 1. Outside the keys the nearest key's value
  // holds, and a step curve keeps the earlier value right up to the next key.
  const std::vector<Case> cases = {
      {"linear midpoint", Interpolation::Linear, {{0, {0, 0, 0}}, {2, {0, 4, 0}}}, 0.5f, 1.0f},
      {"smooth eases out of the first key", Interpolation::Smooth, {{0, {0, 0, 0}}, {2, {0, 4, 0}}}, 0.5f, 0.625f},
      {"smooth passes through the middle", Interpolation::Smooth, {{0, {0, 0, 0}}, {2, {0, 4, 0}}}, 1.0f, 2.0f},
      {"smooth through an inner key", Interpolation::Smooth, {{0, {0, 0, 0}}, {1, {0, 1, 0}}, {2, {0, 0, 0}}}, 1.0f, 1.0f},
      {"step holds", Interpolation::Step, {{0, {0, 0, 0}}, {1, {0, 3, 0}}}, 0.99f, 0.0f},
      {"before the first key", Interpolation::Linear, {{0.5f, {0, 7, 0}}, {1, {0, 9, 0}}}, 0.0f, 7.0f},
      {"after the last key", Interpolation::Smooth, {{0, {0, 7, 0}}, {1, {0, 9, 0}}}, 3.0f, 9.0f},
      {"keys out of order are sorted", Interpolation::Linear, {{1, {0, 2, 0}}, {0, {0, 0, 0}}}, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    AnimationClip clip("c");
    clip.Position("", c.keys, c.interp);
    EXPECT_NEAR(clip.tracks()[0].Sample(c.t).y, c.expected, 1e-4f) << c.what;
  }
}

// From 10 to 340 degrees the short way is 30 degrees backwards, so the midpoint is -5, read as
// 355; the long way would give 175. The clip's length is that of its longest track: the rotation
// ends at 1 s although the float track ends at 0.5 s.
TEST(AnimationClip, RotationsTurnTheShortWayAndFloatsReachTheirSetter) {
  World::Get().DestroyAll();
  GameObject* go = GameObject::Create("Panel");
  // A value outside the curve's range of 0 to 1, so the checks can pass only if the setter was
  // called.
  float alpha = -1;
  AnimationClip clip("FadeIn", false);
  clip.Rotation("", {{0, FromEuler({0, 10, 0})}, {1, FromEuler({0, 340, 0})}}, Interpolation::Linear);
  clip.Float("", "alpha", [&](GameObject&, float a) { alpha = a; }, {{0, 0}, {0.5f, 1}});
  EXPECT_FLOAT_EQ(clip.length(), 1.0f);
  clip.SampleAnimation(*go, 0.5f);
  EXPECT_NEAR(go->transform().localEulerAngles().y, 355.0f, 1e-2f);  // through 0, not through 180
  EXPECT_FLOAT_EQ(alpha, 1.0f);
  clip.SampleAnimation(*go, 0.25f);
  EXPECT_FLOAT_EQ(alpha, 0.5f);
  // Not looping: held at the end; looping: wrapped.
  EXPECT_FLOAT_EQ(clip.ClipTime(3.5f), 1.0f);
  clip.SetLoop(true);
  EXPECT_FLOAT_EQ(clip.ClipTime(3.5f), 0.5f);
  World::Get().DestroyAll();
}


// Calls Evaluate directly, so that only the animator's own work is counted and not the rest of a
// world frame. Whatever allocates once, binding clips and the first warning, has to happen before
// the counter is read.
TEST_F(AnimatorTest, SteadyFramesAllocateNothing) {
  anim->SetBool("Swing", true);
  anim->Evaluate(0.1f);  // binds the clips on first use
  anim->SetBool("Nope", true);  // the first warning allocates; repeats must not
  long before = g_allocations;
  // With a counter that does not count, the final comparison would be 0 - 0 and pass without
  // testing anything.
  ASSERT_GT(before, 0) << "the counter is not hooked in";
  for (int i = 0; i < 200; ++i) {
    // Exactly one dance is on at a time and they swap every 20 rounds, one second of animation, so
    // the loop covers transitions and looping clips as well as steady play.
    anim->SetBool("Swing", i % 40 < 20);
    anim->SetBool("Robot", i % 40 >= 20);
    if (i % 50 == 0) anim->SetTrigger("Tips");
    anim->SetBool("Nope", true);
    anim->Evaluate(0.05f);
  }
  EXPECT_EQ(g_allocations - before, 0);
}
