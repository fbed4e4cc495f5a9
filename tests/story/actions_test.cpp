/*
 * Runs story components inside a loaded story scene: actions that place and animate a person,
 * props that attach to the player, and small pose, look-at, rag-doll and alignment behaviours.
 * Each test adds its own objects to the story as a piece of JSON, calls a component and steps
 * frames. Actions register with a shared tick list in the game manager while they position someone
 * and must leave it afterwards, so several tests compare its length before and after. Frames last
 * 0.05 s in the main fixture, which makes the frame counts easy to turn into seconds.
 */
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/ik/full_body_ik.h"
#include "platform/ik/hand_poser.h"
#include "platform/ik/look_at_ik.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "story/action_trigger.h"
#include "story/align.h"
#include "story/humanoid_behavior.h"
#include "story/look_at_ik_handler.h"
#include "story/poses.h"
#include "story/rag_doll.h"
#include "story/state_ik.h"
#include "story/transform_position_lerp.h"
#include "support/story_fixture.h"

using namespace engine;
using testing_support::StoryTest;

namespace {

// A person, the spot an action sends them to, and triggers for it.
const char* kPerson = R"(, { "id": 90, "name": "Vendor", "components": [
      { "type": "Animator", "fields": { "controller": {"asset": "characters/person.animator.json"} } },
      { "type": "HumanoidBehavior", "fields": { "CharacterName": "Vendor" } } ] },
    { "id": 91, "name": "Spot", "position": [4, 0, 2], "rotation": [0, 90, 0] },
    { "id": 92, "name": "Snap", "components": [ { "type": "ActionTrigger", "fields": {
        "ActionToPerform": "Wave", "Behavior": {"ref": 90}, "TeleportPosition": {"ref": 91},
        "OnActionStart": [ { "target": 95, "method": "SetActive", "arg": true } ],
        "OnActionStop": [ { "target": 95, "method": "SetActive", "arg": false } ] } } ] },
    { "id": 93, "name": "Glide", "components": [ { "type": "ActionTrigger", "fields": {
        "ActionToPerform": "Talk", "Behavior": {"ref": 90}, "TeleportPosition": {"ref": 91}, "Lerp": true } } ] },
    { "id": 94, "name": "Nobody", "components": [ { "type": "ActionTrigger", "fields": { "ActionToPerform": "Wave" } } ] },
    { "id": 95, "name": "Acting", "active": false })";

class Actions : public StoryTest {
 protected:
  void SetUp() override {
    StoryTest::SetUp();
    // Twenty frames make a second, so the half-second snap is ten frames and the two-second glide
    // forty.
    dt = 0.05;
    LoadStory(kPerson);
  }
  Transform& Vendor() { return Find("Vendor")->transform(); }
  // Tests compare this with a count taken beforehand, so entries the story itself may have
  // registered do not matter.
  size_t Ticking() { return GameManager::Instance()->m_TickUpdate.size(); }
};

TEST_F(Actions, Snap_HoldsThePerformerOnTheSpotForHalfASecondThenLeavesTheList) {
  size_t before = Ticking();
  Get<ActionTrigger>("Snap")->SetAction();
  EXPECT_EQ(Get<HumanoidBehavior>("Vendor")->ActionPerforming, "Wave");
  EXPECT_EQ(Get<Animator>("Vendor")->currentStateName(), "Wave");
  EXPECT_TRUE(Get<Animator>("Vendor")->GetBool("Action"));
  // The start event switches this object on and the stop event switches it off, so its state shows
  // which of them ran.
  EXPECT_TRUE(Active("Acting"));
  EXPECT_EQ(Ticking(), before + 1);
  Step();
  EXPECT_NEAR(Vendor().position().x, 4, 1e-4);
  Vendor().setPosition({0, 0, 0});  // pushed off the spot: the snap repeats
  // With the first Step this makes four frames, or 0.2 s. The trigger is still positioning, so it
  // puts the person back on the spot.
  Step(3);
  EXPECT_NEAR(Vendor().position().x, 4, 1e-4);
  EXPECT_NEAR(Vendor().eulerAngles().y, 90, 1e-3);
  EXPECT_FALSE(Get<ActionTrigger>("Snap")->PositionSet);
  Step(6);  // 0.5 s
  EXPECT_TRUE(Get<ActionTrigger>("Snap")->PositionSet);
  EXPECT_EQ(Ticking(), before);
  // The same push as before, but now the trigger has left the tick list and nothing moves the
  // person back.
  Vendor().setPosition({0, 0, 0});
  Step();
  EXPECT_NEAR(Vendor().position().x, 0, 1e-4) << "positioning is over";
  Get<ActionTrigger>("Snap")->StopAction();
  EXPECT_FALSE(Get<Animator>("Vendor")->GetBool("Action"));
  EXPECT_EQ(Get<Animator>("Vendor")->currentStateName(), "None");
  EXPECT_FALSE(Active("Acting"));
}

TEST_F(Actions, RepeatedStartWhilePositioning_TicksOnce) {
  size_t before = Ticking();
  for (int i = 0; i < 3; ++i) Get<ActionTrigger>("Snap")->SetAction();
  EXPECT_EQ(Ticking(), before + 1);
  // Twelve frames are 0.6 s, just past the half second of positioning. A second registration would
  // already have shown in the count above.
  Step(12);
  EXPECT_EQ(Ticking(), before) << "the one registration leaves again";
}

TEST_F(Actions, Glide_MovesTowardTheSpotForTwoSeconds) {
  Get<ActionTrigger>("Glide")->SetAction();
  // Half a second into a two-second glide. The next 31 frames bring the total to 41, or 2.05 s.
  Step(10);
  float halfway = Vendor().position().x;
  EXPECT_GT(halfway, 1);
  EXPECT_LT(halfway, 4) << "gliding, not snapping";
  Step(31);  // a little past 2 s
  EXPECT_TRUE(Get<ActionTrigger>("Glide")->PositionSet);
  EXPECT_NEAR(Vendor().position().x, 4, 0.1f);
}

TEST_F(Actions, NoPerformer_IsAnErrorAndNothingPlays) {
  // This trigger names no Behavior, so the call has to end in the logged error.
  Get<ActionTrigger>("Nobody")->SetAction();
  EXPECT_TRUE(log->Contains("ActionTrigger on Nobody has no one to perform \"Wave\""));
}

struct PoseCase {
  const char* name;
  int pose;
  // True when the number given in the scene must survive, false when it must be replaced by a
  // drawn one.
  bool kept;
};

// StoryTest already brings in the gtest base class, so only the parameter interface is added.
// TestWithParam would inherit that base a second time.
class Poses : public StoryTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(Poses, OutOfRangeDrawsOneToEleven) {
  LoadStory(R"(, { "id": 96, "name": "Stander", "components": [
      { "type": "Animator", "fields": { "controller": {"asset": "characters/person.animator.json"} } },
      { "type": "poses", "fields": { "pose": )" + std::to_string(GetParam().pose) + " } } ] }");
  Step();
  int p = Get<poses>("Stander")->pose;
  if (GetParam().kept) {
    EXPECT_EQ(p, GetParam().pose);
  } else {
    // A draw gives 1 to 11, although a 12 set by hand is kept.
    EXPECT_GE(p, 1);
    EXPECT_LE(p, 11);
  }
  // Whether kept or drawn, the number must also have reached the animator.
  EXPECT_EQ(Get<Animator>("Stander")->GetInteger("pose"), p);
}

// The cases sit on both sides of each limit: 0 and 1, then 12 and 13.
INSTANTIATE_TEST_SUITE_P(Table, Poses,
                         ::testing::Values(PoseCase{"TwelveKept", 12, true}, PoseCase{"OneKept", 1, true},
                                           PoseCase{"ZeroDrawn", 0, false}, PoseCase{"ThirteenDrawn", 13, false},
                                           PoseCase{"NegativeDrawn", -4, false}),
                         [](const auto& info) { return info.param.name; });

// A prop that rides on the player's hand while hand IK is on.
const char* kProp = R"(, { "id": 97, "name": "Shelf", "position": [0, 1, 0] },
    { "id": 98, "name": "Basket", "parent": 97, "position": [1, 0, 0], "components": [
      { "type": "TransformPositionLerp", "fields": { "MakeChild": true, "IsPlayer": true } },
      { "type": "StateIK", "fields": { "IsPlayer": true, "RightHand": {"ref": 99}, "LeftHandPoser": {"ref": 100},
          "LeftHandPoseTransForm": {"ref": 99} } } ] },
    { "id": 99, "name": "Grip" },
    { "id": 100, "name": "Hands", "components": [ { "type": "HandPoser", "enabled": false } ] },
    { "id": 101, "name": "Loose", "position": [5, 0, 0], "components": [
      { "type": "TransformPositionLerp", "fields": { "MakeChild": true, "IsPlayer": true } } ] })";

TEST_F(Actions, StateIK_SwitchesEffectorsPosersAndTheFollower) {
  LoadStory(kProp);
  // Found under the shelf now, but SetIk(true) moves the basket under the player, so later lookups
  // by path must use Player/Basket. The pointer taken here stays usable because only the parent
  // changes.
  auto* ik = Get<StateIK>("Shelf/Basket");
  auto* body = Find("Player/Model")->GetComponent<FullBodyIK>();
  ik->SetIk(true);
  EXPECT_EQ(ik->Body.Get(), body) << "the player's full-body IK";
  EXPECT_EQ(body->rightHandEffector.target.Get(), &Find("Grip")->transform());
  EXPECT_FLOAT_EQ(body->rightHandEffector.positionWeight, 1);
  EXPECT_FLOAT_EQ(body->rightHandEffector.rotationWeight, 0) << "rotation is not driven by default";
  // The poser is disabled in the scene, so SetIk must both enable it and hand it the grip as its
  // pose.
  EXPECT_TRUE(Get<HandPoser>("Hands")->enabled());
  EXPECT_EQ(Get<HandPoser>("Hands")->poseRoot.Get(), &Find("Grip")->transform());
  EXPECT_TRUE(Get<TransformPositionLerp>("Player/Basket")->LerpPosition) << "the basket rides with the player";
  ik->SetIk(false);
  EXPECT_FLOAT_EQ(body->rightHandEffector.positionWeight, 0);
  EXPECT_FALSE(Get<HandPoser>("Hands")->enabled());
  EXPECT_EQ(Find("Shelf/Basket")->transform().parent(), &Find("Shelf")->transform()) << "back on its shelf";
}

TEST_F(Actions, MakeChild_WithoutAParentReturnsToTheSceneRoot) {
  LoadStory(kProp);
  auto* lerp = Get<TransformPositionLerp>("Loose");
  lerp->StartLerp(true);
  EXPECT_EQ(Find("Player/Loose")->transform().parent(), &Find("Player")->transform());
  Step(5);
  // The object had no parent before it was attached, so stopping must restore a null parent rather
  // than leave it under the player.
  lerp->StartLerp(false);
  EXPECT_EQ(lerp->transform().parent(), nullptr);
  lerp->StartLerp(false);  // stopping twice moves nothing
  EXPECT_EQ(lerp->transform().parent(), nullptr);
}

TEST_F(Actions, Follow_EasesTowardTheCharacter) {
  LoadStory(kProp);
  auto* lerp = Get<TransformPositionLerp>("Loose");
  // With MakeChild off the object is not attached to the player, so it has to close the distance
  // by itself.
  lerp->MakeChild = false;
  lerp->StartLerp(true);
  float start = Distance(lerp->transform().position(), Find("Player")->transform().position());
  RunSeconds(1);
  float later = Distance(lerp->transform().position(), Find("Player")->transform().position());
  EXPECT_LT(later, start * 0.6f) << "closing in";
  EXPECT_GT(later, 0.01f) << "easing, not jumping";
}

TEST_F(Actions, LookAtHandler_FadesWithTheCameraAndThePlayersSpeed) {
  LoadStory(R"(, { "id": 102, "name": "Looker", "components": [ { "type": "LookAtIK" },
      { "type": "LookAtIKHandler", "fields": { "camera": {"ref": 103} } } ] },
    { "id": 103, "name": "Cam", "position": [10, 0, 0.5], "components": [ { "type": "Camera" } ] },
    { "id": 104, "name": "Body", "components": [ { "type": "Rigidbody", "fields": { "useGravity": false } } ] })");
  Get<LookAtIKHandler>("Looker")->m_RigidBody = Get<Rigidbody>("Body");
  auto* ik = Get<LookAtIK>("Looker");
  dt = 0.05;
  // The camera at (10, 0, 0.5) is far to the side and the body is at rest, so neither condition
  // lowers the weight.
  RunSeconds(0.5);
  EXPECT_FLOAT_EQ(ik->weight, 1) << "the camera is about 87 degrees off forward";
  Get<Rigidbody>("Body")->setVelocity({0, 0, 2});
  RunSeconds(0.25);
  // The weight falls by about 2 a second, or 0.1 a frame, so the tolerance allows for one frame
  // more or less.
  EXPECT_NEAR(ik->weight, 0.5f, 0.11f);
  RunSeconds(0.3);
  EXPECT_FLOAT_EQ(ik->weight, 0) << "faded out within half a second of moving";
  // The body is stopped first, so only the camera's angle, about 6 degrees off forward, can keep
  // the weight at 0.
  Get<Rigidbody>("Body")->setVelocity({});
  Find("Cam")->transform().setPosition({1, 0, 10});  // nearly straight ahead
  RunSeconds(1);
  EXPECT_FLOAT_EQ(ik->weight, 0);
}

TEST_F(Actions, RagDoll_GoesLimpBetweenOneAndFourSeconds) {
  LoadStory(R"(, { "id": 105, "name": "Faller", "components": [ { "type": "Animator" }, { "type": "RagDoll" } ] })");
  auto* rd = Get<RagDoll>("Faller");
  Step();
  EXPECT_GE(rd->time, 1);
  EXPECT_LE(rd->time, 4);
  int frames = StepUntil(400, [&] { return !Get<Animator>("Faller")->enabled(); });
  // The count starts after the Step above, so it may differ from the drawn time by a frame. Two
  // frames, or 0.1 s, are allowed.
  EXPECT_NEAR(frames * dt, rd->time, 2 * dt);
}

TEST_F(Actions, Align_PutsItsObjectOnTheGivenPlace) {
  // Spot comes from kPerson and stands at (4, 0, 2), turned by 90 degrees. Both its position and
  // its rotation must be taken over.
  Get<Align>("Rikshaw")->AlignTransform(&Find("Spot")->transform());
  EXPECT_NEAR(Find("Rikshaw")->transform().position().x, 4, 1e-5);
  EXPECT_NEAR(Find("Rikshaw")->transform().eulerAngles().y, 90, 1e-3);
}

}  // namespace
