/*
 * Drives a three-wheeled vehicle through a simulated road scene and checks ranges rather than
 * exact results, since speeds and positions come out of a physics run. The fixture loads the
 * scene, lets the car settle and keeps pointers to its controller and transform. Tests then set
 * named input axes and buttons, advance frames and read back speed, heading, wheel contact or
 * sounds. Input stays as last set, so a test that wants the pedal up must say so. A chase camera,
 * an on-screen button and the choice of active player are checked on the same scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/audio/audio_system.h"
#include "platform/input/touch_button.h"
#include "platform/input/virtual_input.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// The ground box is 1 high and centred at y -0.5, so the road surface lies at y 0. The trigger pad
// covers z 8 to 16 and x -4 to 4, right on the car's straight path. Ids tie the parts together:
// the camera follows object 3, and the button calls the TouchButton on its own object 5.
constexpr const char* kRoad = R"({"scene": "Road", "objects": [
  {"id": 1, "name": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [600, 1, 600]}}]},
  {"id": 2, "name": "Pad", "position": [0, 0.5, 12], "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [8, 1.5, 8]}}]},
  {"id": 3, "name": "Rickshaw", "tag": "Player", "position": [0, 0.3, 0], "components": [
    {"type": "Rigidbody", "fields": {"mass": 400, "centerOfMass": [0, 0.35, 0.1], "angularDrag": 0.5}},
    {"type": "BoxCollider", "fields": {"center": [0, 0.95, 0], "size": [1.3, 0.9, 2.4]}},
    {"type": "VehicleController", "fields": {"hornClip": {"new": "AudioClip", "fields": {"length": 0.3}}}},
    {"type": "AudioSource", "fields": {"playOnAwake": false}}]},
  {"id": 4, "name": "Camera", "position": [0, 3, -8], "components": [{"type": "ChaseCamera", "fields": {"target": {"ref": 3}}}]},
  {"id": 5, "name": "Gas", "components": [{"type": "Button", "fields": {"onClick": [
    {"target": 5, "component": "TouchButton", "method": "Click"}]}},
    {"type": "TouchButton", "fields": {"axis": "Vertical", "axisValue": 1, "clickHoldSeconds": 2}}]}]})";

class Vehicle : public EngineTest {
 protected:
  // Both pointers belong to the scene loaded here, so a test that loads another scene must fetch
  // the ones it uses again.
  void SetUp() override {
    EngineTest::SetUp();
    LoadJson(kRoad);
    car = Get<VehicleController>("Rickshaw");
    body = &Find("Rickshaw")->transform();
    RunSeconds(1);  // settle on the suspension
  }
  // The axes are not reset afterwards: frames stepped after this call still run with the same
  // pedal and steering.
  void Drive(float vertical, float horizontal, double seconds) {
    eng->input().SetAxis("Vertical", vertical);
    eng->input().SetAxis("Horizontal", horizontal);
    RunSeconds(seconds);
  }
  VehicleController* car = nullptr;
  Transform* body = nullptr;
};

TEST_F(Vehicle, AtRest_SitsOnAllThreeWheels) {
  EXPECT_EQ(car->groundedWheels(), 3);
  EXPECT_LT(car->speedKmh(), 0.5f);
  // The accepted range is -0.05 to 0.25, below the 0.3 the car is placed at, so it must have come
  // down onto its suspension.
  EXPECT_NEAR(body->position().y, 0.1f, 0.15f);
  EXPECT_EQ(VehicleController::ActivePlayer(), car);
}

TEST_F(Vehicle, FullThrottle_ReachesRickshawTopSpeedStraightAhead) {
  Drive(1, 0, 4);
  float after4 = car->speedKmh();
  EXPECT_GT(after4, 20) << "accelerates briskly";
  Drive(1, 0, 20);
  EXPECT_GT(car->speedKmh(), 48);
  EXPECT_LT(car->speedKmh(), 60) << "an auto-rickshaw tops out around 50-60 km/h";
  EXPECT_NEAR(body->position().x, 0, 1.0f);
  EXPECT_GT(body->position().z, 100);
  // Total and forward speed agree only if the car is hardly sliding sideways.
  EXPECT_NEAR(car->forwardSpeedKmh(), car->speedKmh(), 0.5f);
}

TEST_F(Vehicle, SteeringRight_TurnsHeadingRightAndLeftTurnsLeft) {
  Drive(0.6f, 1, 2.5);
  float yawRight = body->eulerAngles().y;
  EXPECT_GT(yawRight, 20);
  EXPECT_LT(yawRight, 120) << "right is clockwise seen from above";
  EXPECT_GT(body->position().x, 0.5f);
  EXPECT_GT(body->up().y, 0.9f) << "stays upright in the turn";
  Drive(0.6f, -1, 1.5);
  EXPECT_LT(body->eulerAngles().y, yawRight - 20) << "steering left turns back";
}

TEST_F(Vehicle, BrakeThenReverse) {
  Drive(1, 0, 5);
  float fast = car->speedKmh();
  ASSERT_GT(fast, 25);
  int frames = 0;
  // The same axis value of -1 serves twice: it brakes while the car rolls forward, then reverses
  // once it has stopped.
  eng->input().SetAxis("Vertical", -1);
  frames = StepUntil(600, [&] { return car->forwardSpeedKmh() < 1; });
  ASSERT_GT(frames, 0);
  EXPECT_LT(frames * dt, 5.0) << "braking from " << fast << " km/h takes a few seconds";
  float stopZ = body->position().z;
  Drive(-1, 0, 4);
  EXPECT_LT(car->forwardSpeedKmh(), -5) << "holding the pedal after stopping reverses";
  EXPECT_GT(car->forwardSpeedKmh(), -16);
  EXPECT_LT(body->position().z, stopZ);
}

TEST_F(Vehicle, Handbrake_StopsSoonerThanCoasting) {
  auto stopTime = [&](bool handbrake) {
    // Each run starts at rest and facing forward, in its own lane at x 20 or -20, well clear of
    // the trigger pad.
    Find("Rickshaw")->transform().SetPositionAndRotation({handbrake ? 20.0f : -20.0f, 0.1f, 0}, Quat::Identity());
    Get<Rigidbody>("Rickshaw")->setVelocity({});
    Drive(1, 0, 4);
    // Drive leaves the throttle at 1, so it has to be released before the stopping time is
    // counted.
    eng->input().SetAxis("Vertical", 0);
    eng->input().SetButton("Handbrake", handbrake);
    int frames = StepUntil(3000, [&] { return car->speedKmh() < 1; });
    eng->input().SetButton("Handbrake", false);
    return frames;
  };
  int coasting = stopTime(false);
  int braked = stopTime(true);
  ASSERT_GT(braked, 0);
  // A negative count means the car was still rolling after 3000 frames, which for coasting is a
  // pass. Otherwise the handbrake must need less than a third of the frames.
  EXPECT_TRUE(coasting < 0 || braked * 3 < coasting) << "handbrake " << braked << " frames, coasting " << coasting;
}

TEST_F(Vehicle, HornButton_PlaysHornOnce) {
  eng->input().Press("Horn");
  Step(3);
  EXPECT_EQ(car->hornCount(), 1);
  // This has to be an ASSERT, because the next check indexes the first sound.
  ASSERT_EQ(eng->Module<AudioSystem>().played().size(), 1u);
  EXPECT_TRUE(eng->Module<AudioSystem>().played()[0].oneShot);
  car->canControl = false;
  eng->input().Press("Horn");
  Step(3);
  EXPECT_EQ(car->hornCount(), 1) << "no horn while the player has no control";
}

TEST_F(Vehicle, SpeedUnit_MilesReadsSixtyTwoPercent) {
  Drive(1, 0, 4);
  car->speedUnit = SpeedUnit::MPH;
  // At 50 km/h, for instance, the reading would be 31.
  EXPECT_NEAR(car->speedInUnit(), car->speedKmh() * 0.62f, 1e-4f);
  car->speedUnit = SpeedUnit::KMH;
  EXPECT_FLOAT_EQ(car->speedInUnit(), car->speedKmh());
}

TEST_F(Vehicle, OverTriggerPad_WheelsStayOnTheRoad) {
  float y0 = body->position().y;
  Drive(0.5f, 0, 1);
  // Stops the run with the car between z 10 and 14, fully inside the pad. Its top is at y 1.25, so
  // wheels resting on it would lift the car far beyond the 0.05 allowed below.
  int onPad = StepUntil(600, [&] { return std::fabs(body->position().z - 12) < 2; });
  ASSERT_GT(onPad, 0);
  EXPECT_EQ(car->groundedWheels(), 3) << "wheel rays must pass through trigger volumes";
  EXPECT_NEAR(body->position().y, y0, 0.05f);
}

TEST_F(Vehicle, CanControlOff_IgnoresInput) {
  car->canControl = false;
  Drive(1, 1, 2);
  EXPECT_LT(car->speedKmh(), 0.5f);
  car->canControl = true;
  Drive(1, 0, 2);
  EXPECT_GT(car->speedKmh(), 5);
}

// Off the asphalt the rickshaw rolls heavier and grips less: the same
// throttle and then coasting leave it slower on each rougher surface, and
// it reads what it stands on.
TEST_F(Vehicle, Surfaces_EachRougherGroundSlowsItMore) {
  const char* const kinds[] = {"Asphalt", "Kerb", "Dirt", "Grass"};
  const GroundSurface read[] = {GroundSurface::Asphalt, GroundSurface::Kerb, GroundSurface::Dirt, GroundSurface::Grass};
  // Starts so high that the first surface passes whatever its speed.
  float last = 1e9f;
  for (int k = 0; k < 4; ++k) {
    std::string scene = kRoad;
    const std::string ground = R"("size": [600, 1, 600])";
    // Adds the surface right after the ground's size, giving "size": [600, 1, 600], "surface":
    // "Dirt". The search text must match kRoad to the letter: if it is not found, replace throws
    // std::out_of_range.
    scene.replace(scene.find(ground), ground.size(), ground + R"(, "surface": ")" + kinds[k] + "\"");
    LoadJson(scene);
    car = Get<VehicleController>("Rickshaw");
    RunSeconds(1);
    Drive(1, 0, 3);
    EXPECT_EQ(car->surface(), read[k]) << kinds[k];
    EXPECT_EQ(car->groundedWheels(), 3) << kinds[k];
    Drive(0, 0, 4);
    float speed = car->speedKmh();
    EXPECT_LT(speed, last * 0.9f) << kinds[k] << " is no slower than the smoother ground before it";
    last = speed;
  }
}

TEST_F(Vehicle, OnScreenButtonClick_HoldsThrottleForItsTime) {
  ASSERT_TRUE(Get<Button>("Gas")->Press());
  EXPECT_FLOAT_EQ(eng->input().GetAxisRaw("Vertical"), 1);
  // The click holds the throttle for 2 seconds, so it is still down at 1.5 and has been let go by
  // 2.5.
  RunSeconds(1.5);
  EXPECT_GT(car->speedKmh(), 5);
  RunSeconds(1);
  EXPECT_FLOAT_EQ(eng->input().GetAxisRaw("Vertical"), 0) << "released after clickHoldSeconds";
  EXPECT_FALSE(Get<TouchButton>("Gas")->isPressed());
}

TEST_F(Vehicle, ChaseCamera_TrailsBehindAndAbove) {
  Drive(1, 0, 5);
  Vec3 cam = Find("Camera")->transform().position();
  Vec3 car_at = body->position();
  EXPECT_LT(cam.z, car_at.z - 3);
  EXPECT_GT(cam.y, car_at.y + 1.5f);
  // A dot product above 0.8 keeps the view within about 37 degrees of straight ahead.
  EXPECT_GT(Dot(Find("Camera")->transform().forward(), Vec3::Forward()), 0.8f);
}

TEST_F(Vehicle, ActivePlayer_FollowsEnablingAndFallsBack) {
  GameObject* other = GameObject::Create("Spare");
  other->AddComponent<Rigidbody>();
  auto* spare = other->AddComponent<VehicleController>();
  // The vehicle enabled last takes over. When it goes inactive the earlier one is active again,
  // and with none left the result is null.
  EXPECT_EQ(VehicleController::ActivePlayer(), spare);
  other->SetActive(false);
  EXPECT_EQ(VehicleController::ActivePlayer(), car);
  Find("Rickshaw")->SetActive(false);
  EXPECT_EQ(VehicleController::ActivePlayer(), nullptr);
}

}  // namespace
