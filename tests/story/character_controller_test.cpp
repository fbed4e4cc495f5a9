/*
 * Runs the on-foot character in small physics scenes and checks its grounding, walking, jumping,
 * foot IK and camera-relative steering, then the walker that steers itself to a target. Input
 * flows from the virtual axes and buttons through ControllerInputManager to CharacterController,
 * which drives the animator and the rigidbody; for walkers AIController supplies the moves
 * instead. Rig() and WalkerScene() write the scenes as JSON. Tests that need several scenes call
 * TearDown() and SetUp() themselves to start with a fresh engine.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/animation/animator.h"
#include "platform/assets/assets.h"
#include "platform/physics/physics.h"
#include "platform/core/type_builder.h"
#include "platform/ik/grounder_ik.h"
#include "platform/input/virtual_input.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/rigidbody.h"
#include "story/ai_controller.h"
#include "story/character_controller.h"
#include "story/controller_input_manager.h"
#include "story/grounder.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Both text arguments must open with a comma when they are not empty, since they continue a list
// of objects and a list of fields. Passing false for withGrounder leaves m_Grounder out of the
// controller altogether.
std::string Rig(const std::string& extraObjects = "", const std::string& controllerFields = "",
                bool withGrounder = true) {
  std::string grounder = withGrounder
      ? R"("m_Grounder": {"new": "Grounder", "fields": {"GroundCheckOffset": [[0.15, 0, 0.15], [-0.15, 0, -0.15]]}},)"
      : "";
  // The ground box is 1 high and centred at y = -0.5, so its top is at 0. The capsule is 1.8 high
  // around y = 0.9, so the hero's feet start exactly on it.
  return R"({"scene": "Rig", "objects": [
    {"id": 1, "name": "GameManager", "components": [{"type": "GameManager", "fields": {"Player": {"ref": 3}}}]},
    {"id": 2, "name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [80, 1, 80]}}]},
    {"id": 3, "name": "Hero", "layer": "Character", "components": [
      {"type": "Rigidbody", "fields": {"mass": 60}},
      {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "radius": 0.3, "height": 1.8}},
      {"type": "Animator", "fields": {"controller": {"asset": "characters/walker.animator.json"}}},
      {"type": "CharacterController", "fields": {)" + grounder + R"(
        "UseRootMotion": false, "GroundMask": ["Ground"], "ForwardMask": ["Default"],
        "ForwarCastHeight": 0.5, "ForwarCastDistance": 1, "m_Character": {"ref": 4})" + controllerFields + R"(}},
      {"type": "ControllerInputManager"}]},
    {"id": 4, "name": "Model", "parent": 3, "components": [{"type": "Animator"}]},
    {"id": 5, "name": "Feet", "parent": 3, "components": [{"type": "GrounderIK", "fields": {"weight": 0.2}}]})" +
         extraObjects + "]}";
}

class OnFoot : public EngineTest {
 protected:
  CharacterController* Hero() { return Get<CharacterController>("Hero"); }
  Animator* Anim() { return Get<Animator>("Hero"); }
  Rigidbody* Body() { return Get<Rigidbody>("Hero"); }
  VirtualInput& Input() { return eng->input(); }
};

// Each probe point over a box whose top is at the given height (NaN: nothing below).
TEST_F(OnFoot, Grounder_AveragesProbeHeightsWithTheCurrentHeight) {
  struct Case {
    const char* name;
    std::vector<float> tops;
    float height;
    bool grounded;
    // The height the body eases towards, not the height it has after one call.
    float target;
  };
  const float none = std::nanf("");
  // The target is the mean of the probe heights that hit and the body's own height. Two hits give
  // (0.0 + 0.2 + 0.1) / 3 = 0.1, and three hits at 0.0 from 0.1 give 0.1 / 4 = 0.025. A probe that
  // misses counts neither in the sum nor in the divisor, and with no hit the body stays where it
  // is.
  const Case cases[] = {
      {"two of three hit, 0.0 and 0.2, at 0.1", {0.0f, 0.2f, none}, 0.1f, true, 0.1f},
      {"all hit at 0.0 from 0.1", {0.0f, 0.0f, 0.0f}, 0.1f, true, 0.025f},
      {"nothing below", {none, none, none}, 0.1f, false, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty world, as boxes left from the case before would still be hit. The
    // framework's own TearDown() closes the last one.
    TearDown();
    SetUp();
    std::string objects = R"({"scene": "Probe", "objects": [{"id": 1, "name": "Body", "position": [0, )" +
                          std::to_string(c.height) + R"(, 0]})";
    for (size_t i = 0; i < c.tops.size(); ++i) {
      if (std::isnan(c.tops[i])) continue;
      // Boxes stand at x = -2, 0 and 2, matching the probe offsets set below. The cast to int
      // matters: for i = 0 the unsigned sum 0 * 2 - 2 would wrap to a huge number. The cube is 1
      // high, so its centre lies 0.5 below the wanted top.
      objects += R"(, {"id": )" + std::to_string(10 + i) + R"(, "name": "Box", "layer": "Ground", "position": [)" +
                 std::to_string(static_cast<int>(i) * 2 - 2) + ", " + std::to_string(c.tops[i] - 0.5f) +
                 R"(, 0], "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]})";
    }
    LoadJson(objects + "]}");
    // The frame run here supplies the deltaTime that k is worked out from below.
    Step(1);
    Grounder g;
    g.GroundCheckOffset = {{-2, 0, 0}, {0, 0, 0}, {2, 0, 0}};
    Transform& t = Find("Body")->transform();
    EXPECT_EQ(g.Grounded(t, 0.2f, 0.3f, Layers::GetMask({"Ground"}), nullptr), c.grounded);
    // The share of the way covered in one frame of exponential easing. If PositionSpeed times
    // deltaTime were 0.1, k would be about 0.095, and the second case would sink from 0.1 to about
    // 0.093.
    float k = 1 - std::exp(-g.PositionSpeed * Time::deltaTime());
    EXPECT_NEAR(t.position().y, c.height + (c.target - c.height) * k, 1e-5f);
  }
}

TEST_F(OnFoot, GrounderFile_LoadsItsFields) {
  std::string path = WriteFile("feet.grounder.json",
                               R"({"HandleRotation": true, "PositionSpeed": 9, "GroundCheckOffset": [[0, 0, 0.2]]})");
  LoadJson(R"({"scene": "E", "objects": []})");
  auto g = std::dynamic_pointer_cast<Grounder>(eng->assets().Load(path, TypeOf<Grounder>()));
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->HandleRotation);
  EXPECT_FLOAT_EQ(g->PositionSpeed, 9);
  // RotationSpeed is not in the file, so this is the value the Grounder keeps by default.
  EXPECT_FLOAT_EQ(g->RotationSpeed, 3);
  ASSERT_EQ(g->GroundCheckOffset.size(), 1u);
}

TEST_F(OnFoot, WalkToggle_HalfStickWalksAndRunButtonRuns) {
  LoadJson(Rig());
  // The stick is pushed all the way, yet the move comes out at 0.5, because the character starts
  // in walk mode.
  Input().SetAxis("Vertical", 1);
  RunSeconds(2);
  auto* in = Get<ControllerInputManager>("Hero");
  EXPECT_NEAR(in->m_Move.Magnitude(), 0.5f, 1e-4f);
  EXPECT_NEAR(Hero()->m_ForwardAmount, 0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(Anim()->GetFloat("Walk"), 1);
  EXPECT_NEAR(Anim()->GetFloat("Run"), 3, 0.05f) << "not above 0.75 forward";
  EXPECT_NEAR(Body()->velocity().z, 2 * 0.5f, 0.05f) << "walk speed times the forward amount";
  EXPECT_TRUE(Hero()->m_IsGrounded);
  EXPECT_NEAR(Hero()->transform().position().y, 0, 0.02f);

  // One press is enough: m_Run still holds after the 3 s run that follows.
  Input().Press("Run");
  RunSeconds(3);
  EXPECT_TRUE(in->m_Run);
  EXPECT_NEAR(Hero()->m_ForwardAmount, 1, 1e-3f);
  EXPECT_NEAR(Anim()->GetFloat("Run"), 100, 1);
  EXPECT_NEAR(Body()->velocity().z, 5, 0.05f) << "the top of the run range";
}

TEST_F(OnFoot, ForwardProbe_WallStopsForwardMotionButNotTurning) {
  // The wall is 0.4 deep around z = 1.2, so its near face is at z = 1, as far as the 1 m forward
  // probe reaches from the origin. It spans y = 0 to 2, which covers the probe height of 0.5.
  LoadJson(Rig(R"(, {"id": 9, "name": "Wall", "position": [0, 1, 1.2],
     "components": [{"type": "BoxCollider", "fields": {"size": [6, 2, 0.4]}}]})"));
  Input().SetAxis("Vertical", 1);
  Input().Press("Run");
  RunSeconds(1);
  EXPECT_FALSE(Hero()->CanMoveForward);
  EXPECT_FLOAT_EQ(Hero()->m_ForwardAmount, 0);
  EXPECT_FLOAT_EQ(Hero()->m_RunAmount, 0);
  EXPECT_NEAR(Body()->velocity().z, 0, 1e-3f);
  EXPECT_FALSE(Anim()->GetBool("CanMove"));
  // Stick to the right: the character turns away from the wall and walks on.
  Input().SetAxis("Vertical", 0);
  // The wall runs along x, so once the hero faces right its forward probe points beside the wall
  // and no longer into it. A forward x above 0.9 means facing within about 26 degrees of straight
  // right.
  Input().SetAxis("Horizontal", 1);
  RunSeconds(1.5);
  EXPECT_GT(Hero()->transform().forward().x, 0.9f);
  EXPECT_TRUE(Hero()->CanMoveForward);
}

TEST_F(OnFoot, NoGrounder_LogsAndNeverMoves) {
  // The last argument drops the grounder. The controller then logs and keeps the move direction at
  // exactly zero, although the stick is held forward.
  LoadJson(Rig("", "", false));
  Input().SetAxis("Vertical", 1);
  RunSeconds(1);
  EXPECT_TRUE(log->Contains("There is No Grounder Assign To this Object"));
  EXPECT_NEAR(Hero()->transform().position().z, 0, 1e-4f);
  EXPECT_EQ(Hero()->m_MoveDirection, Vec3{});
}

TEST_F(OnFoot, Jump_AirborneWithShortProbeUntilFalling_ThenLands) {
  LoadJson(Rig());
  Step(5);
  ASSERT_TRUE(Hero()->m_IsGrounded);
  using C = RigidbodyConstraints;
  // While grounded the body's height is frozen along with its rotation, so a jump has to lift the
  // Y freeze before the body can rise.
  EXPECT_EQ(Body()->constraints(), C::FreezeRotation | C::FreezePositionY);
  Input().Press("Jump");
  Step(1);
  EXPECT_FALSE(Hero()->m_IsGrounded);
  EXPECT_FALSE(Anim()->applyRootMotion);
  EXPECT_EQ(Anim()->currentStateName(), "Jump");
  Step(2);
  EXPECT_GT(Body()->velocity().y, 0);
  // The probe shrinks from 0.2 to 0.01 during the rise. At full length it could still reach the
  // ground just left and end the jump at once.
  EXPECT_FLOAT_EQ(Hero()->m_GroundCheckDistance, 0.01f);
  EXPECT_FLOAT_EQ(Hero()->m_GroundCheckDistanceOffset, 0.01f);
  EXPECT_EQ(Body()->constraints() & C::FreezePositionY, C::None);
  EXPECT_GT(Hero()->transform().position().y, 0.1f);
  // Waits for the top of the jump. The step after it lets the controller act on the downward
  // velocity and restore the long probe, which the landing relies on.
  StepUntil(120, [&] { return Body()->velocity().y < 0; });
  Step(1);
  EXPECT_FLOAT_EQ(Hero()->m_GroundCheckDistance, 0.2f);
  EXPECT_FLOAT_EQ(Hero()->m_GroundCheckDistanceOffset, 0.1f);
  // StepUntil gives the number of frames it ran, so a result below the limit means the hero landed
  // in time.
  EXPECT_LT(StepUntil(180, [&] { return Hero()->m_IsGrounded; }), 180);
  EXPECT_NEAR(Hero()->transform().position().y, 0, 0.15f);
  // Checking again a second later shows that the landing holds and that the height is frozen once
  // more.
  RunSeconds(1);
  EXPECT_TRUE(Hero()->m_IsGrounded);
  EXPECT_EQ(Body()->constraints(), C::FreezeRotation | C::FreezePositionY);
}

TEST_F(OnFoot, GrounderIK_WeightFollowsGroundedState) {
  LoadJson(Rig());
  Step(1);
  auto* ik = Get<GrounderIK>("Hero/Feet");
  // The test compares two frames and not the scene's 0.2, since the first step may already have
  // moved the weight.
  float before = ik->weight;
  Step(1);
  EXPECT_NEAR(ik->weight - before, 2 * Time::deltaTime(), 1e-4f);
  // At 2 per second the climb from 0.2 to 1 takes 0.4 s, so one second is ample, and the weight
  // must stop at 1.
  RunSeconds(1);
  EXPECT_FLOAT_EQ(ik->weight, 1);
  Input().Press("Jump");
  RunSeconds(0.5);
  // In the air the weight settles at half, not at zero.
  EXPECT_FLOAT_EQ(ik->weight, 0.5f);
}

TEST_F(OnFoot, Camera_MovesAreCameraRelative_AndAMissingCameraWarns) {
  LoadJson(Rig());
  Step(1);
  EXPECT_TRUE(log->Contains(
      "Warning: no main camera found. Third person character needs a Camera tagged \"MainCamera\", for "
      "camera-relative controls."));

  TearDown();
  SetUp();
  // The camera is turned 90 degrees to look along x and tilted 20 degrees. m_CamForward must be
  // flattened and brought back to length 1: the flat part alone would have x = cos 20, about 0.94,
  // and fail the check below.
  LoadJson(Rig(R"(, {"id": 9, "name": "Cam", "rotation": [20, 90, 0], "components": [{"type": "Camera"}, {"type": "VirtualCameraBrain"}]},
     {"id": 10, "name": "CameraManager", "components": [{"type": "CameraManager", "fields": {"CameraBrain": {"ref": 9}}}]})"));
  Input().SetAxis("Vertical", 1);
  RunSeconds(1.5);
  auto* in = Get<ControllerInputManager>("Hero");
  EXPECT_EQ(in->m_Cam.Get(), &Find("Cam")->transform());
  EXPECT_NEAR(in->m_CamForward.x, 1, 1e-4f);
  EXPECT_NEAR(in->m_CamForward.y, 0, 1e-4f);
  EXPECT_GT(Hero()->transform().position().x, 0.5f) << "walks where the camera looks";
}

TEST_F(OnFoot, ControlsOff_CharacterGetsZeroMoves) {
  LoadJson(Rig());
  Get<ControllerInputManager>("Hero")->CanControl = false;
  // The stick is held forward all the same, so the zero amounts below come from CanControl.
  Input().SetAxis("Vertical", 1);
  RunSeconds(1);
  EXPECT_FLOAT_EQ(Hero()->m_ForwardAmount, 0);
  EXPECT_NEAR(Hero()->transform().position().z, 0, 1e-3f);
}

// The walker's position is pasted in as JSON text, such as "[0, 0, -10]". The block covers x = -4
// to 4 and z = -2 to 2, straight across the line from there to the hero at z = 10. The agent sits
// on a child object that starts switched off.
std::string WalkerScene(const char* walkerPos) {
  return std::string(R"({"scene": "Walk", "objects": [
    {"id": 1, "name": "GameManager", "components": [{"type": "GameManager", "fields": {"Player": {"ref": 3}}}]},
    {"id": 2, "name": "Nav", "components": [{"type": "NavMeshSurface"}]},
    {"id": 3, "name": "Hero", "position": [0, 0, 10], "components": [{"type": "Animator"}]},
    {"id": 4, "name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [60, 1, 60]}}]},
    {"id": 5, "name": "Block", "position": [0, 3, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [8, 6, 4]}}]},
    {"id": 6, "name": "Walker", "layer": "Character", "position": )") + walkerPos + R"(, "components": [
      {"type": "Rigidbody", "fields": {"mass": 60}},
      {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "radius": 0.3, "height": 1.8}},
      {"type": "Animator", "fields": {"controller": {"asset": "characters/walker.animator.json"}}},
      {"type": "CharacterController", "fields": {
        "m_Grounder": {"new": "Grounder", "fields": {"GroundCheckOffset": [[0, 0, 0]]}},
        "UseRootMotion": false, "GroundMask": ["Ground"], "ForwardMask": ["Default"],
        "ForwarCastHeight": 0.5, "ForwarCastDistance": 0.5}},
      {"type": "AIController"}]},
    {"id": 7, "name": "Agent", "parent": 6, "active": false,
     "components": [{"type": "NavMeshAgent", "fields": {"speed": 1.6}}]},
    {"id": 8, "name": "Goal", "position": [20, 0, -20]}]})";
}

TEST_F(OnFoot, Walker_GoesRoundTheBlockToThePlayerAndStopsWithinStoppingDistance) {
  LoadJson(WalkerScene("[0, 0, -10]"));
  auto* ai = Get<AIController>("Walker");
  Step(1);
  EXPECT_EQ(ai->target.Get(), &Find("Hero")->transform()) << "the player by default";
  ASSERT_TRUE(ai->agent);
  EXPECT_TRUE(ai->agent->gameObject().activeSelf()) << "switched on at start";
  EXPECT_FALSE(ai->agent->updateRotation);
  // The limit of 1800 frames is 30 s at 60 frames a second. The straight 20 m at the agent's speed
  // of 1.6 would take 12.5 s, which leaves room for the detour round the block.
  int frames = StepUntil(60 * 30, [&] { return ai->ReachDestination(); });
  EXPECT_LT(frames, 60 * 30);
  RunSeconds(1);
  Vec3 p = ai->transform().position();
  // Height is dropped so that only the distance along the ground counts.
  float d = Distance({p.x, 0, p.z}, {0, 0, 10});
  EXPECT_LE(d, ai->StoppingDistance + 0.3f);
  // The lower bound makes sure the walker stops short and does not push into the player.
  EXPECT_GT(d, 1.0f);
  EXPECT_FLOAT_EQ(ai->character->m_ForwardAmount, 0) << "arrived walkers get zero moves";
  EXPECT_TRUE(ai->ReachDestination());
}

TEST_F(OnFoot, Walker_NearItsTargetGetsZeroMoves_AndStopsWhenTargetGoes) {
  // From z = 8.5 the hero at z = 10 is only 1.5 m away, so the walker has arrived before it takes
  // a step.
  LoadJson(WalkerScene("[0, 0, 8.5]"));
  auto* ai = Get<AIController>("Walker");
  RunSeconds(0.5);
  EXPECT_TRUE(ai->ReachDestination());
  EXPECT_EQ(ai->agent->pathStatus(), NavMeshPathStatus::PathComplete);
  EXPECT_FLOAT_EQ(ai->character->m_ForwardAmount, 0);

  ai->SetTarget(&Find("Goal")->transform());
  RunSeconds(0.5);
  EXPECT_GT(ai->character->m_ForwardAmount, 0) << "sets off for the new target";
  // The walker's reference turns empty with the destroyed object. It then stands still and does
  // not fall back to the player.
  Destroy(Find("Goal"));
  RunSeconds(0.2);
  EXPECT_FALSE(ai->target);
  EXPECT_FLOAT_EQ(ai->character->m_ForwardAmount, 0);
}

}  // namespace
