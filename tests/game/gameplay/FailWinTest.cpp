/*
 * Ends runs by handing contacts straight to the platform, fail-area and win-platform components,
 * then reads back what they caused: events raised, attribution records, vibrations and the state
 * of the bodies. The fixture puts a player with a two-bone ragdoll over the first platform of a
 * run. Endings are reported once, so repeated contacts, or a fall that follows a win, must add
 * nothing.
 */
#include "GameplayFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/gameplay/KillPlayer.h"
#include "game/gameplay/RagdollController.h"
#include "game/gameplay/WinGroundDate.h"

using eng::Vector3;

class FailWin : public GameplayTest {
 public:
  eng::GameObject* ground = nullptr;
  eng::GameObject* player = nullptr;
  eng::GameObject* modelObj = nullptr;
  std::vector<eng::Rigidbody*> bones;
  void SetUp() override {
    GameplayTest::SetUp();
    RegisterPlatformTemplates();
    ground = MakePlatform({0, 0, 0});
    MakeRun(ground);
    player = MakePlayer({0, 0.8f, 0});
    player->GetComponent<eng::Rigidbody>()->SetIsKinematic(true);  // contacts are fed by hand
    // The model: a root with an animator-free body and two bone bodies, as a ragdoll.
    modelObj = eng::GameObject::Create("Player/P_0", &player->transform());
    modelObj->transform().SetAsFirstSibling();
    for (int i = 0; i < 2; ++i) {
      auto* bone = eng::GameObject::Create("Bone", &modelObj->transform());
      bone->transform().SetLocalPosition({0, 0.3f * float(i), 0});
      bones.push_back(bone->AddComponent<eng::Rigidbody>());
      bone->AddComponent<eng::CapsuleCollider>()->SetRadius(0.1f);
    }
    // Added once the bones are in place. Nothing above makes them kinematic, turns their colliders
    // into triggers or tags them Player, yet the first test expects all three after SetUp.
    modelObj->AddComponent<RagdollController>();
    Frame();
  }
  RagdollController* Ragdoll() { return modelObj->GetComponent<RagdollController>(); }
};

TEST_F(FailWin, EdgeLandingCountsAndRagdollsInTheSameDispatch) {
  // While the player is alive the bones must neither fall nor block anything, so they are
  // kinematic triggers. The tag matters as well, because the fail area ignores objects that are
  // not tagged Player and a bone may be the first thing to reach it.
  for (auto* b : bones) {
    EXPECT_TRUE(b->isKinematic());
    EXPECT_TRUE(b->gameObject()->GetComponent<eng::Collider>()->isTrigger());
    EXPECT_EQ(b->gameObject()->tag(), "Player");
  }
  eng::Prefs::SetInt("WinCount", 4);  // a step of 5, so the level goes on after these landings
  ground->SetActive(false);
  ground->SetActive(true);
  auto* g = ground->GetComponent<GroundControl>();
  // Centre over the platform: the under-foot box finds it (and not the player's own collider).
  g->_isRewarded = false;
  g->_canCreateGround = true;
  Touch(g, player);
  EXPECT_FALSE(Ragdoll()->IsRagdoll());
  EXPECT_TRUE(gc->isCanJump);

  // Next platform, centre just past its edge (half-width 1.5).
  auto* next = gc->_currentGroundPos.Get();
  // The platform's position is read after these 20 frames (0.4 s), so the offset below is measured
  // from where it stands by then.
  Frames(20);
  auto* ng = next->GetComponent<GroundControl>();
  // At 1.55 the centre is 0.05 beyond the half-width of 1.5: the contact is still reported, but
  // nothing lies under the player's middle. That is what separates this landing from the centred
  // one above.
  player->transform().SetPosition(next->transform().position() + Vector3(1.55f, 0.8f, 0));
  bool ragdollInDispatch = false;
  struct Probe {
    FailWin* t;
    bool* out;
  } probe{this, &ragdollInDispatch};
  // The handler takes a plain function and a context pointer, so the lambda captures nothing and
  // reaches the test through Probe. It samples the ragdoll while HitGround is still being
  // dispatched; checking after Touch alone could not tell a start inside the dispatch from one
  // just after it.
  auto probeHandler = EventHandler::Function(&probe, [](void* p) {
    auto* pr = static_cast<Probe*>(p);
    *pr->out = pr->t->Ragdoll()->IsRagdoll();
  });
  EventCenter::Instance()->AddEventListener(AllEventName::HitGround, probeHandler);
  EventLog log({AllEventName::PlayerDid, AllEventName::HitGround});
  const int before = gm->GroundNumber;
  Touch(ng, player);
  // Probe lives on this test's stack, so its handler has to be removed before the test returns, or
  // a later HitGround would follow a dangling pointer.
  EventCenter::Instance()->RemoveEventListener(AllEventName::HitGround, probeHandler);

  EXPECT_EQ(gm->GroundNumber, before + 5) << "the edge landing is counted";
  EXPECT_NE(gc->_currentGroundPos.Get(), next) << "and the next platform placed";
  EXPECT_TRUE(Ragdoll()->IsRagdoll());
  EXPECT_TRUE(ragdollInDispatch) << "the ragdoll started inside the same HitGround dispatch";
  EXPECT_EQ(log.Count("PlayerDid"), 0) << "the failure itself comes from the fail area";
  EXPECT_FALSE(gc->isCanJump);
  // Control of the body changes hands: the bones become dynamic and solid, while the player's own
  // collider goes off and its rigidbody stays kinematic, so the two do not push against each
  // other.
  for (auto* b : bones) {
    EXPECT_FALSE(b->isKinematic());
    EXPECT_FALSE(b->gameObject()->GetComponent<eng::Collider>()->isTrigger());
  }
  EXPECT_FALSE(player->GetComponent<eng::Collider>()->enabled());
  EXPECT_TRUE(player->GetComponent<eng::Rigidbody>()->isKinematic());

  // The ragdoll's own charge is refused from now on.
  auto* pc = player->GetComponent<PlayerController>();
  Hold(20);
  EXPECT_EQ(pc->_timer, 0);
}

TEST_F(FailWin, FailAreaReportsOnce) {
  auto* area = eng::GameObject::Create("FailArea");
  auto* kill = area->AddComponent<KillPlayer>();
  EventLog log({AllEventName::PlayerDid, AllEventName::StartRagdoll});
  // The platform count at the moment of failure is what the attribution event carries, as text: 75
  // here becomes "75" below.
  gm->GroundNumber = 75;
  auto* stranger = eng::GameObject::Create("Crate");
  Contact c0(stranger, eng::vec3::up);
  kill->OnCollisionEnter(c0.collision);
  EXPECT_TRUE(log.seen.empty()) << "objects not tagged Player are ignored";

  // Two bones in the same step, then the body again.
  Contact c1(bones[0]->gameObject(), eng::vec3::up), c2(bones[1]->gameObject(), eng::vec3::up);
  kill->OnCollisionEnter(c1.collision);
  kill->OnCollisionEnter(c2.collision);
  // This report arrives by the trigger path, unlike the two before it, so the once-only rule has
  // to hold across both callbacks.
  kill->OnTriggerEnter(player->GetComponent<eng::Collider>());
  // Comparing the whole list checks the order, PlayerDid before StartRagdoll, and also that three
  // contacts added no second pair.
  EXPECT_EQ(log.seen, (std::vector<std::string>{"PlayerDid", "StartRagdoll"}));
  EXPECT_EQ(Vibrations(20, 10), 2);
  ASSERT_EQ(attribution.events.size(), 1u);
  EXPECT_EQ(attribution.events[0].name, "Fail");
  EXPECT_EQ(attribution.events[0].params, (sdk::EventParams{{"Fail", "75"}}));
  EXPECT_TRUE(Ragdoll()->IsRagdoll());
  EXPECT_FALSE(gc->isCanJump);
}

TEST_F(FailWin, AWonRunReportsNoFailureWhenThePlayerSlidesOffTheWinPlatform) {
  auto* kill = eng::GameObject::Create("FailArea")->AddComponent<KillPlayer>();
  auto* win = eng::GameObject::Create("Ground/WinGround")->AddComponent<WinGroundDate>();
  EventLog log({AllEventName::LevelWin, AllEventName::PlayerDid, AllEventName::StartRagdoll});
  Contact onRim(player, eng::vec3::down);
  // The win has to be reported first. The fail area then gets a contact from an object it would
  // otherwise accept, and the lists below must still hold the win alone.
  win->OnCollisionEnter(onRim.collision);
  Contact below(player, eng::vec3::up);
  kill->OnCollisionEnter(below.collision);
  EXPECT_EQ(log.seen, (std::vector<std::string>{"LevelWin"}));
  ASSERT_EQ(attribution.events.size(), 1u);
  EXPECT_EQ(attribution.events[0].name, "Win");
}

TEST_F(FailWin, WinPlatformReportsOnceWithItsVibration) {
  eng::Prefs::SetInt("HaveStar", 4);
  auto* win = eng::GameObject::Create("Ground/WinGround")->AddComponent<WinGroundDate>();
  EventLog log({AllEventName::LevelWin});
  for (int bounce = 0; bounce < 3; ++bounce) {
    Contact c(player, eng::vec3::down);
    win->OnCollisionEnter(c.collision);
  }
  EXPECT_EQ(log.Count("LevelWin"), 1);
  ASSERT_EQ(attribution.events.size(), 1u);
  EXPECT_EQ(attribution.events[0].params, (sdk::EventParams{{"Win", "4"}}));
  int waveforms = 0;
  for (auto& call : haptics.calls)
    if (call.kind == sdk::FakeHaptics::Call::Kind::Waveform) {
      ++waveforms;
      // Timings and amplitudes pair up by index: 10 at strength 7, then 25 at strength 0, three
      // times over, which makes three pulses with silent gaps. The repeat value of -1 means the
      // pattern is played once and does not loop.
      EXPECT_EQ(call.timings, (std::vector<int64_t>{10, 25, 10, 25, 10, 25}));
      EXPECT_EQ(call.amplitudes, (std::vector<int>{7, 0, 7, 0, 7, 0}));
      EXPECT_EQ(call.repeat, -1);
    }
  EXPECT_EQ(waveforms, 1);
}
