/*
 * Checks the look-at and full-body solvers on a loaded character whose animation is frozen, so
 * that a bone moves between frames only because a solver moved it. A test reads the resting bones,
 * places the shared Target object, sets solver weights, steps one frame and compares the bones
 * again. Because the same character is stepped repeatedly, the resting pose has to be read before
 * any weight is raised.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/animator.h"
#include "platform/ik/full_body_ik.h"
#include "platform/ik/humanoid_bones.h"
#include "platform/ik/look_at_ik.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// A driver from the art, standing at the origin facing +Z, with both solvers
// and a target to look at or reach for.
class CharacterIK : public EngineTest {
 protected:
  // Both solvers refer to object 2, so moving Target steers either one. Two frames run at normal
  // speed before the animator is stopped, and the look-at weight starts at 0 so that it does not
  // disturb the first readings.
  void SetUp() override {
    EngineTest::SetUp();
    LoadJson(R"({"scene": "IK", "objects": [
      {"id": 1, "name": "Person", "components": [
        {"type": "MeshRenderer", "fields": {"model": {"asset": "models/driver_female.glb"}}},
        {"type": "Animator", "fields": {"controller": {"asset": "characters/person.animator.json"}}},
        {"type": "LookAtIK", "fields": {"target": {"ref": 2}, "weight": 0, "bodyWeight": 0.3, "clampWeight": 0}},
        {"type": "FullBodyIK", "fields": {"rightHandEffector": {"target": {"ref": 2}}}}]},
      {"id": 2, "name": "Target", "position": [0, 1.2, 0.45]}]})");
    anim = Get<Animator>("Person");
    Step(2);
    anim->speed = 0;  // a still pose, so only the solvers move bones from frame to frame
  }
  // A missing bone is reported as a failure but does not end the test, so look for this message
  // first when later distances are wrong.
  Vec3 Bone(HumanBodyBones b) {
    Vec3 p;
    EXPECT_TRUE(anim->BoneWorld(std::string(HumanBoneName(b)), &p)) << HumanBoneName(b);
    return p;
  }
  Quat BoneRotation(HumanBodyBones b) {
    Quat q;
    anim->BoneWorld(std::string(HumanBoneName(b)), nullptr, &q);
    return q;
  }
  Animator* anim = nullptr;
};

struct LookCase {
  const char* name;
  Vec3 target;    // in front of the head, relative to it
  float weight;
  float clamp;
  float turnDegrees;  // how far the head's facing turns
};

class LookAt : public CharacterIK, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookAt, HeadTurnsTowardTheTargetByWeightWithinTheCone) {
  const LookCase& c = GetParam();
  // Read while the look-at weight is still 0; after the weight is set, the rotation would already
  // contain the turn being measured.
  Quat before = BoneRotation(HumanBodyBones::Head);
  Vec3 head = Bone(HumanBodyBones::Head);
  Find("Target")->transform().setPosition(head + c.target);
  auto* ik = Get<LookAtIK>("Person");
  ik->weight = c.weight;
  ik->clampWeight = c.clamp;
  Step();
  Quat after = BoneRotation(HumanBodyBones::Head);
  // A target at {2, 0, 2} lies atan2(2, 2) = 45 degrees off +Z, and half weight gives 22.5. The
  // one behind is nearly 180 degrees away, but clamp 0.5 holds the head at 60.
  EXPECT_NEAR(AngleBetween(before, after), c.turnDegrees, 2.0f);
  if (c.turnDegrees > 1) {
    // The angle above has no sign, so the direction is checked apart: the change in rotation is
    // applied to +Z, and its x must share the target's sign. The target behind has x = 0.01 so
    // that it too has a definite side.
    Vec3 facing = after * Quat::Inverse(before) * Vec3::Forward();
    EXPECT_GT(facing.x * c.target.x, 0) << "turned the wrong way";
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LookAt,
                         ::testing::Values(LookCase{"WeightZeroLeavesTheClip", {2, 0, 2}, 0, 0, 0},
                                           LookCase{"FullWeightToTheRight", {2, 0, 2}, 1, 0, 45},
                                           LookCase{"HalfWeightHalfTheTurn", {2, 0, 2}, 0.5f, 0, 22.5f},
                                           LookCase{"ToTheLeft", {-2, 0, 2}, 1, 0, 45},
                                           LookCase{"BehindIsHeldAtTheCone", {0.01f, 0, -2}, 1, 0.5f, 60}),
                         [](const auto& info) { return info.param.name; });

TEST_F(CharacterIK, Reach_HandLandsOnTheTargetOrAsNearAsTheArmGoes) {
  auto* fb = Get<FullBodyIK>("Person");
  Vec3 rest = Bone(HumanBodyBones::RightHand);
  Vec3 chest = Bone(HumanBodyBones::Chest);
  Vec3 goal = chest + Vec3{0.25f, -0.05f, 0.35f};
  Find("Target")->transform().setPosition(goal);

  fb->rightHandEffector.positionWeight = 1;
  Step();
  EXPECT_LT(Distance(Bone(HumanBodyBones::RightHand), goal), 0.02f);

  fb->rightHandEffector.positionWeight = 0.5f;
  Step();
  EXPECT_LT(Distance(Bone(HumanBodyBones::RightHand), Lerp(rest, goal, 0.5f)), 0.03f) << "half way there";

  // About 2.83 units from the chest, out of the arm's reach, so only the direction is checked. A
  // dot product above 0.99 means within about 8 degrees.
  Vec3 far = chest + Vec3{2, 0, 2};
  Find("Target")->transform().setPosition(far);
  fb->rightHandEffector.positionWeight = 1;
  Step();
  Vec3 shoulder = Bone(HumanBodyBones::RightUpperArm), hand = Bone(HumanBodyBones::RightHand);
  EXPECT_GT(Dot((hand - shoulder).Normalized(), (far - shoulder).Normalized()), 0.99f) << "the arm points at it";

  // Done last on purpose: after three solves the hand must return to the pose read at the start,
  // so no solve may leave a trace in the next frame.
  fb->rightHandEffector.positionWeight = 0;
  Step();
  EXPECT_LT(Distance(Bone(HumanBodyBones::RightHand), rest), 1e-3f) << "weight 0 leaves the clip's pose";
}

TEST_F(CharacterIK, BoneNames_MatchTheSharedSkeleton) {
  // Walks the enumerators as consecutive integers from 0 to RightToes; one added after RightToes
  // would need this bound moved.
  for (int b = 0; b <= static_cast<int>(HumanBodyBones::RightToes); ++b) {
    std::string name(HumanBoneName(static_cast<HumanBodyBones>(b)));
    EXPECT_GE(anim->pose().BoneIndex(name), 0) << name;
  }
  EXPECT_EQ(HumanBoneName(static_cast<HumanBodyBones>(99)), "");
}

}  // namespace
