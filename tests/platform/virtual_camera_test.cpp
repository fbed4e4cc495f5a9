/*
 * Checks how a brain component picks one of several virtual cameras and moves the single output
 * camera to it. A table first tests the blend curves alone. The scene tests then switch shots on
 * and off, step frames of a chosen length and compare the output's position, angle and field of
 * view with hand-worked values. With no shot live, the brain follows an ordinary chase camera and
 * that camera is the one drawn. Later tests replace the scene to cover an orbiting camera and a
 * shake that is added to the output only.
 */
#include <gtest/gtest.h>

#include "platform/camera/camera_blend.h"
#include "platform/camera/free_look_camera.h"
#include "platform/camera/impulse_source.h"
#include "platform/camera/virtual_camera.h"
#include "platform/camera/virtual_camera_brain.h"
#include "platform/input/virtual_input.h"
#include "platform/render/camera.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

struct WeightCase {
  // Becomes part of the generated test's name, so it must be unique and hold only letters, digits
  // or underscores.
  const char* name;
  CameraBlendStyle style;
  float share;
  float weight;
};

class BlendCurves : public ::testing::TestWithParam<WeightCase> {};

TEST_P(BlendCurves, WeightAtShare) {
  const WeightCase& c = GetParam();
  BlendDefinition b{c.style, 2};
  // The points are set for every style, but only the Custom case expects a value from them: share
  // 0.25 is half-way from (0, 0) to (0.5, 0.8), which gives 0.4.
  b.curve = {{0, 0}, {0.5f, 0.8f}, {1, 1}};
  EXPECT_NEAR(b.Weight(c.share), c.weight, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlendCurves,
    ::testing::Values(WeightCase{"LinearHalf", CameraBlendStyle::Linear, 0.5f, 0.5f},
                      WeightCase{"EaseInOutSymmetric", CameraBlendStyle::EaseInOut, 0.5f, 0.5f},
                      WeightCase{"EaseInOutSlowStart", CameraBlendStyle::EaseInOut, 0.25f, 0.15625f},
                      WeightCase{"EaseInSlowStart", CameraBlendStyle::EaseIn, 0.5f, 0.375f},
                      WeightCase{"EaseOutFastStart", CameraBlendStyle::EaseOut, 0.5f, 0.625f},
                      WeightCase{"HardInSlowerStill", CameraBlendStyle::HardIn, 0.5f, 0.125f},
                      WeightCase{"HardOutFasterStill", CameraBlendStyle::HardOut, 0.5f, 0.875f},
                      WeightCase{"CustomFollowsItsPoints", CameraBlendStyle::Custom, 0.25f, 0.4f},
                      WeightCase{"CutIsAtOnce", CameraBlendStyle::Cut, 0, 1},
                      WeightCase{"PastTheEndIsFull", CameraBlendStyle::EaseIn, 1.5f, 1}),
    [](const auto& info) { return info.param.name; });

// A brain on the output camera, two shots, and a chase camera that the brain
// returns to when no shot is live.
class Brain : public EngineTest {
 protected:
  // The blend is inserted as a raw JSON object, while the method name goes between quotes that are
  // already in the text. Both shots start inactive, so activating one is what makes it a
  // candidate. The closing Step lets the brain take up the chase camera before a test changes
  // anything.
  void Load(const std::string& blend = R"({"style": "Linear", "time": 1})", const std::string& method = "LateUpdate") {
    LoadJson(R"({"scene": "T", "objects": [
      { "id": 1, "name": "Output", "components": [ { "type": "Camera" },
          { "type": "VirtualCameraBrain", "fields": { "updateMethod": ")" + method + R"(", "defaultBlend": )" + blend + R"( } } ] },
      { "id": 2, "name": "Chase", "position": [0, 3, -6], "components": [ { "type": "Camera", "fields": { "fieldOfView": 60 } } ] },
      { "id": 3, "name": "A", "active": false, "position": [10, 0, 0],
        "components": [ { "type": "VirtualCamera", "fields": { "priority": 5, "fieldOfView": 40 } } ] },
      { "id": 4, "name": "B", "active": false, "position": [20, 0, 0], "rotation": [0, 90, 0],
        "components": [ { "type": "VirtualCamera", "fields": { "priority": 5, "fieldOfView": 20 } } ] },
      { "id": 5, "name": "Target", "position": [0, 0, 10] } ] })");
    brain = Get<VirtualCameraBrain>("Output");
    Step();
  }
  Vec3 Out() { return Find("Output")->transform().position(); }
  float Fov() { return Get<Camera>("Output")->fieldOfView; }
  std::string Live() { return brain->activeCamera() ? brain->activeCamera()->name() : "none"; }
  VirtualCameraBrain* brain = nullptr;
};

TEST_F(Brain, Idle_FollowsTheDrawnCameraAndLetsItBeDrawn) {
  Load();
  EXPECT_EQ(Live(), "none");
  EXPECT_NEAR(Out().z, -6, 1e-5);
  EXPECT_EQ(VirtualCameraBrain::ViewCamera(), Get<Camera>("Chase")) << "an idle brain is not drawn";
}

TEST_F(Brain, LiveShot_HighestPriorityThenLatestActivated) {
  Load(R"({"style": "Cut"})");
  Find("A")->SetActive(true);
  Find("B")->SetActive(true);
  Step();
  EXPECT_EQ(Live(), "B") << "equal priorities: the one activated last";
  // Off and on again without a frame between still counts as a new activation, which puts A ahead
  // of B at equal priority.
  Find("A")->SetActive(false);
  Find("A")->SetActive(true);
  Step();
  EXPECT_EQ(Live(), "A");
  Get<VirtualCamera>("B")->priority = 6;
  Step();
  EXPECT_EQ(Live(), "B");
  Find("B")->SetActive(false);
  Step();
  EXPECT_EQ(Live(), "A");
  EXPECT_EQ(VirtualCameraBrain::ViewCamera(), Get<Camera>("Output"));
}

TEST_F(Brain, Override_BeatsEveryPriorityUntilCleared) {
  Load(R"({"style": "Cut"})");
  Find("A")->SetActive(true);
  Find("B")->SetActive(true);
  // A now loses to B on priority as well as on activation order, so only the override can make it
  // live. The 7 is the key that ClearOverride needs to remove it.
  Get<VirtualCamera>("A")->priority = 0;
  brain->SetOverride(7, Get<VirtualCamera>("A"));
  Step();
  EXPECT_EQ(Live(), "A");
  brain->ClearOverride(7);
  Step();
  EXPECT_EQ(Live(), "B");
}

TEST_F(Brain, Blend_MovesTheOutputBetweenBothShots) {
  Load();  // linear over 1 s
  // Four frames make up the one-second blend, so each moves the picture by a quarter.
  dt = 0.25;
  Find("A")->SetActive(true);
  Step();  // blending in from the chase camera
  Step(4);
  ASSERT_EQ(Live(), "A");
  ASSERT_FALSE(brain->isBlending());
  EXPECT_NEAR(Out().x, 10, 1e-4);
  EXPECT_NEAR(Fov(), 40, 1e-4);
  Find("B")->SetActive(true);
  // Two of four frames take x from 10 to 15, the field of view from 40 to 30 and the rotation from
  // 0 to 45 degrees.
  Step(2);  // half-way
  EXPECT_TRUE(brain->isBlending());
  EXPECT_NEAR(Out().x, 15, 1e-3) << "position half-way";
  EXPECT_NEAR(Fov(), 30, 1e-3) << "field of view half-way";
  EXPECT_NEAR(Find("Output")->transform().eulerAngles().y, 45, 1e-2) << "rotation half-way";
  Step(2);
  EXPECT_FALSE(brain->isBlending());
  EXPECT_NEAR(Out().x, 20, 1e-4);
}

TEST_F(Brain, BlendInAndOut_StartsAndEndsAtTheChaseCamera) {
  Load();
  dt = 0.25;
  Find("A")->SetActive(true);
  Step();
  EXPECT_TRUE(brain->isBlending());
  // The chase camera is at (0, 3, -6) and A at (10, 0, 0), so one frame of four gives x 2.5 and z
  // -4.5.
  EXPECT_NEAR(Out().x, 2.5f, 1e-3) << "a quarter of the way from the chase camera";
  EXPECT_NEAR(Out().z, -4.5f, 1e-3);
  EXPECT_EQ(VirtualCameraBrain::ViewCamera(), Get<Camera>("Output"));
  // Completes the blend in exactly, so the way back starts from A itself and is at x 5 after two
  // frames.
  Step(3);
  Find("A")->SetActive(false);
  Step(2);
  EXPECT_TRUE(brain->isBlending()) << "back toward the chase camera";
  EXPECT_NEAR(Out().x, 5, 1e-3);
  EXPECT_EQ(VirtualCameraBrain::ViewCamera(), Get<Camera>("Output")) << "the blend out is drawn from the brain";
  Step(2);
  EXPECT_FALSE(brain->isBlending());
  EXPECT_EQ(VirtualCameraBrain::ViewCamera(), Get<Camera>("Chase"));
}

// The brain looks for a camera to follow only now and then while it finds
// none, but a change of shot always looks at once.
TEST_F(Brain, ChaseCameraTurnedOnDuringAShot_IsWhereTheBlendReturns) {
  Load();
  dt = 0.25;
  // Turned off before the shot starts, so the brain has no chase camera to remember when the shot
  // ends.
  Find("Chase")->SetActive(false);
  Step();  // idle with nothing to follow
  Find("A")->SetActive(true);
  Step(5);
  ASSERT_EQ(Live(), "A");
  Find("Chase")->SetActive(true);
  // Both changes fall before the same Step: the end of the shot must itself make the brain look
  // again and find the chase camera.
  Find("A")->SetActive(false);
  Step();
  EXPECT_TRUE(brain->isBlending()) << "back toward the camera turned on during the shot";
  Step(4);
  EXPECT_FALSE(brain->isBlending());
  EXPECT_NEAR(Out().z, -6, 1e-4);
  EXPECT_EQ(VirtualCameraBrain::ViewCamera(), Get<Camera>("Chase"));
}

TEST_F(Brain, InterruptedBlend_StartsFromWhereThePictureIs) {
  Load();
  dt = 0.25;
  Find("A")->SetActive(true);
  Step(5);
  Find("B")->SetActive(true);
  Step(2);  // x = 15
  // Priority 9 against B's 5 turns the picture back while it is still on its way. Starting from
  // B's own place at x 20 would give 17.5 after this frame instead of 13.75.
  Get<VirtualCamera>("A")->priority = 9;
  Step();
  EXPECT_NEAR(Out().x, 15 - 5 * 0.25f, 1e-3) << "no jump: a quarter of the way from the still at x = 15 back to A";
}

TEST_F(Brain, FixedUpdate_MovesOnlyOnPhysicsSteps) {
  Load(R"({"style": "Cut"})", "FixedUpdate");
  dt = 0.01;  // two frames per physics step
  Find("A")->SetActive(true);
  int moved = 0;
  for (int i = 0; i < 4; ++i) {
    Step();
    // Counts the frames in which A is live, not the physics steps. Once a step has made A live it
    // stays so, and four frames hold two steps.
    if (Live() == "A") ++moved;
  }
  EXPECT_GE(moved, 2);
  Load(R"({"style": "Cut"})", "FixedUpdate");
  dt = 0.01;
  Find("A")->SetActive(true);
  // Set after Load, whose own Step should still run at normal speed. The scene is loaded again
  // because A was already live in the first half.
  eng->setTimeScale(0);
  Step(5);
  EXPECT_EQ(Live(), "none") << "no physics step, no brain update";
}

TEST_F(Brain, FollowAndLookAt) {
  Load(R"({"style": "Cut"})");
  auto* a = Get<VirtualCamera>("A");
  Find("A")->SetActive(true);
  GameObject* car = GameObject::Create("Car");
  car->transform().SetPositionAndRotation({0, 0, 50}, Quat::Euler(0, 90, 0));
  a->follow = &car->transform();
  // The car is turned by 90 degrees, so its backward direction is -x in the world and the offset
  // lands at (-5, 2, 50). From there the car lies along (5, -2, 0), whose normalised x is about
  // 0.93.
  a->followOffset = {0, 2, -5};
  a->lookAt = &car->transform();
  Step();
  EXPECT_NEAR(Out().x, -5, 1e-4) << "the offset is in the target's axes";
  EXPECT_NEAR(Out().y, 2, 1e-4);
  EXPECT_NEAR(Out().z, 50, 1e-4);
  Vec3 fwd = Find("Output")->transform().forward();
  EXPECT_GT(fwd.x, 0.9f) << "looking at the car";
}

TEST_F(Brain, FreeLook_OrbitsFromItsAxes) {
  // Loads its own scene without Load, so the fixture's brain pointer stays null and Live() must
  // not be used here.
  LoadJson(R"({"scene": "T", "objects": [
    { "id": 1, "name": "Output", "components": [ { "type": "Camera" },
        { "type": "VirtualCameraBrain", "fields": { "defaultBlend": { "style": "Cut" } } } ] },
    { "id": 2, "name": "Hero", "position": [0, 0, 0] },
    { "id": 3, "name": "Orbit", "components": [ { "type": "FreeLookCamera", "fields": { "follow": {"ref": 2},
        "radius": 4, "height": 1, "xAxis": { "value": 0, "maxSpeed": 90, "inputAxisName": "Mouse X" },
        "yAxis": { "value": 0.5, "maxSpeed": 0, "inputAxisName": "" } } } ] } ] })");
  dt = 0.5;
  Step();
  EXPECT_NEAR(Find("Output")->transform().position().z, -4, 1e-4) << "behind the target at angle 0";
  EXPECT_NEAR(Find("Output")->transform().position().y, 1, 1e-4);
  eng->input().SetAxis("Mouse X", 1);
  // Two frames of 0.5 s turn the orbit by 90 degrees. With radius 4 the camera moves from (0, 1,
  // -4) to x -4, z 0.
  Step(2);  // 90 degrees per second for one second
  Vec3 p = Find("Output")->transform().position();
  EXPECT_NEAR(p.x, -4, 1e-3);
  EXPECT_NEAR(p.z, 0, 1e-3);
  auto* orbit = Get<FreeLookCamera>("Orbit");
  // Mouse X is still held at 1, so the angle staying at 90 for another second shows that the axis
  // has stopped reading it.
  orbit->xAxis.inputAxisName = "";
  orbit->xAxis.inputAxisValue = 0;
  Step(2);
  EXPECT_NEAR(orbit->xAxis.value, 90, 1e-3) << "an empty axis name reads only inputAxisValue";
}

TEST_F(Brain, Impulse_ShakesTheListenerThenDiesAway) {
  LoadJson(R"({"scene": "T", "objects": [
    { "id": 1, "name": "Output", "components": [ { "type": "Camera" },
        { "type": "VirtualCameraBrain", "fields": { "defaultBlend": { "style": "Cut" } } } ] },
    { "id": 2, "name": "Shot", "components": [ { "type": "VirtualCamera" }, { "type": "ImpulseListener" } ] },
    { "id": 3, "name": "Shaker", "components": [ { "type": "ImpulseSource", "fields": { "amplitude": 0.5, "duration": 0.5 } } ] } ] })");
  dt = 0.05;
  Step();
  // Without a shake the output sits at the origin, so its distance from there is later the size of
  // the shake itself.
  EXPECT_NEAR(Find("Output")->transform().position().Magnitude(), 0, 1e-6);
  Get<ImpulseSource>("Shaker")->GenerateImpulse();
  float most = 0;
  // The shake lasts ten frames of 0.05 s. Nine are sampled and the largest is kept, since a single
  // frame may catch it close to zero. The two frames after the loop take it past its end.
  for (int i = 0; i < 9; ++i) {
    Step();
    most = std::max(most, Find("Output")->transform().position().Magnitude());
  }
  EXPECT_GT(most, 0.05f);
  EXPECT_LT(most, 0.5f * 1.5f) << "never beyond the amplitude on any axis";
  EXPECT_NEAR(Find("Shot")->transform().position().Magnitude(), 0, 1e-6) << "the shot itself stays put";
  Step(2);
  EXPECT_NEAR(Find("Output")->transform().position().Magnitude(), 0, 1e-6) << "gone after its duration";
}

}  // namespace
