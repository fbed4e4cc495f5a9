/*
 * Drives the rickshaw on a test track, first through the input axes and then through the on-screen
 * button, and compares speed, position and heading with expected values. The phases of the axis
 * test build on each other: each starts from the speed and place the last one left, so changing
 * one duration shifts the numbers after it.
 */
#include <gtest/gtest.h>

#include "driving/speed_controller.h"
#include "platform/input/virtual_input.h"
#include "platform/ui/button.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// The same drive as tests/scenarios/test_drive.scn, step for step.
class TestDrive : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    eng->scenes().LoadNow(std::string(RICKSHAW_ASSETS_DIR) + "/scenes/test_drive.json");
    car = Get<VehicleController>("Rickshaw");
    body = &Find("Rickshaw")->transform();
  }
  VehicleController* car = nullptr;
  Transform* body = nullptr;
};

TEST_F(TestDrive, AxisDrive_AcceleratesOverThePadBrakesAndTurns) {
  RunSeconds(1);
  EXPECT_EQ(car->groundedWheels(), 3);
  EXPECT_NEAR(car->speedKmh(), 0, 1);

  eng->input().SetAxis("Vertical", 1);
  // Full throttle is held for 3, 0.8 and 1.2 seconds, so the second speed is read after five
  // seconds in all.
  RunSeconds(3);
  EXPECT_NEAR(car->speedKmh(), 29, 4);
  EXPECT_NEAR(body->position().z, 13, 2);
  RunSeconds(0.8);
  EXPECT_NEAR(body->position().z, 20, 2.5) << "over the checkpoint pad";
  EXPECT_EQ(car->groundedWheels(), 3);
  RunSeconds(1.2);
  EXPECT_NEAR(car->speedKmh(), 39, 4);
  EXPECT_NEAR(body->position().x, 0, 0.5);
  EXPECT_FLOAT_EQ(Get<speedController>("SpeedTask")->currentSpeed, car->speedKmh());

  eng->input().SetAxis("Vertical", -1);
  RunSeconds(2.5);
  // The axis keeps its value until it is set again, so it is returned to 0 before the rickshaw
  // coasts.
  eng->input().SetAxis("Vertical", 0);
  RunSeconds(1);
  EXPECT_NEAR(car->speedKmh(), 0, 4);

  eng->input().SetAxis("Vertical", 0.5f);
  eng->input().SetAxis("Horizontal", 1);
  RunSeconds(2);
  EXPECT_NEAR(body->eulerAngles().y, 31, 15) << "steering right turns clockwise";
}

TEST_F(TestDrive, OnScreenAccelerate_DrivesLikeTheAxis) {
  RunSeconds(0.5);
  ASSERT_TRUE(Get<Button>("HUD/Controls/Accelerate")->Press());
  RunSeconds(0.5);
  EXPECT_GT(car->speedKmh(), 2);
  // The raw axis stays at 0, so the speed comes from the button and not from axis input.
  EXPECT_FLOAT_EQ(eng->input().GetAxisRaw("Vertical"), 0) << "a click holds for clickHoldSeconds";
}

}  // namespace
