#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/Ragdoll.h"

using namespace eng;

namespace {

struct DropResult {
  std::vector<Vector3> positions;
  std::vector<Quaternion> rotations;
};

}  // namespace

class RagdollTest : public PhysicsTest {
 public:
  // Animated ragdoll over a box; switched to physics, it falls for `steps` steps.
  DropResult Drop(int steps) {
    World::Get().DestroyAll();
    Platform("Box", {0, -0.5f, 0}, {4, 1, 4});
    doll = ragdoll::Build({0, 1.5f, 0}, false);
    Simulate(10);
    doll.SetPhysical(true);
    Simulate(steps);
    DropResult r;
    for (auto& b : doll.bones) {
      r.positions.push_back(b.go->transform().position());
      r.rotations.push_back(b.go->transform().rotation());
    }
    return r;
  }
  ragdoll::Ragdoll doll;
};

TEST_F(RagdollTest, AnimatedBonesFollowTheirTransformsAndPushNothing) {
  Platform("Box", {0, -0.5f, 0}, {4, 1, 4});
  doll = ragdoll::Build({0, 1.5f, 0}, false);
  auto* log = doll.bones[8].go->AddComponent<ContactLog>();  // lower left leg
  Simulate(20);
  EXPECT_EQ(doll.root->transform().position(), Vector3(0, 1.5f, 0));  // kinematic: gravity does nothing
  for (auto& b : doll.bones) EXPECT_TRUE(b.joint == nullptr || b.joint->IsConnected()) << b.go->name();

  // The animation lowers the whole figure into the box: triggers report and push nothing.
  doll.root->transform().SetPosition({0, 0.9f, 0});
  Simulate(5);
  EXPECT_EQ(doll.root->transform().position(), Vector3(0, 0.9f, 0));
  EXPECT_EQ(log->Count("TriggerEnter:Box"), 1);
  EXPECT_EQ(log->Count("Enter:Box"), 0);
}

TEST_F(RagdollTest, SwitchedToPhysicsItFallsAndComesToRestOnTheBox) {
  DropResult r = Drop(400);
  const Vector3 pelvis = r.positions[0];
  EXPECT_LT(pelvis.y, 0.6f);  // it fell
  for (size_t i = 0; i < doll.bones.size(); ++i) {
    const ragdoll::Bone& b = doll.bones[i];
    SCOPED_TRACE(b.go->name());
    EXPECT_GT(b.body->worldCenterOfMass().y, 0.03f);            // on the box, not through it
    EXPECT_LT(glm::length(r.positions[i] - pelvis), 1.5f);      // still one figure
    EXPECT_LT(b.body->speed(), 0.05f);                           // at rest
    if (b.parent >= 0) {
      // The joint holds: the bone's origin is still where its parent's anchor is.
      const Transform& parent = doll.bones[size_t(b.parent)].go->transform();
      EXPECT_LT(glm::length(parent.TransformPoint(b.anchorInParent) - r.positions[i]), 0.05f);
      EXPECT_TRUE(b.joint->IsConnected());
    }
  }
}

TEST_F(RagdollTest, TheSameDropGivesTheSameResult) {
  DropResult first = Drop(150);
  DropResult second = Drop(150);
  ASSERT_EQ(first.positions.size(), second.positions.size());
  for (size_t i = 0; i < first.positions.size(); ++i) {
    EXPECT_EQ(first.positions[i], second.positions[i]) << i;
    EXPECT_EQ(first.rotations[i], second.rotations[i]) << i;
  }
}

TEST_F(RagdollTest, DisablingABoneRemovesItsJoint) {
  Drop(5);
  ragdoll::Bone& leg = doll.bones[8];
  ASSERT_TRUE(leg.joint->IsConnected());
  doll.bones[7].go->SetActive(false);  // upper leg, and the lower leg under it
  EXPECT_FALSE(leg.joint->IsConnected());
  Simulate(5);
  EXPECT_FALSE(leg.joint->IsConnected());
  doll.bones[7].go->SetActive(true);
  Simulate(1);
  EXPECT_TRUE(leg.joint->IsConnected());
}
