/*
 * Checks the input layer that stands between on-screen controls and game code. Tests set axes and
 * buttons by name, step frames and read them back. Raw axis values change at once, while smoothed
 * values and button edges need frames to pass, so where a Step stands matters. The last test
 * drives the same state through a touch button.
 */
#include <gtest/gtest.h>

#include "platform/input/touch_button.h"
#include "platform/input/virtual_input.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class Input : public EngineTest {
 protected:
  VirtualInput& in() { return eng->input(); }
};

TEST_F(Input, Axis_RawAtOnceSmoothedFollowsAtSensitivity) {
  in().SetAxis("Vertical", 1);
  EXPECT_FLOAT_EQ(in().GetAxisRaw("Vertical"), 1);
  EXPECT_FLOAT_EQ(in().GetAxis("Vertical"), 0);
  Step(10);
  // Ten frames give 0.5, so the smoothed value gains 0.05 a frame and reaches 1 after twenty.
  EXPECT_NEAR(in().GetAxis("Vertical"), 0.5f, 1e-4f);
  Step(10);
  EXPECT_FLOAT_EQ(in().GetAxis("Vertical"), 1);
  in().SetAxis("Vertical", -1);
  Step();
  // Without the snap, one frame after reversing would still read 0.95.
  EXPECT_NEAR(in().GetAxis("Vertical"), -0.05f, 1e-4f) << "reversing snaps through zero";
  in().SetAxis("Horizontal", 7);
  EXPECT_FLOAT_EQ(in().GetAxisRaw("Horizontal"), 1) << "clamped to -1..1";
  EXPECT_FLOAT_EQ(in().GetAxis("Unknown"), 0);
}

TEST_F(Input, LookAxes_AreNeverSmoothed) {
  in().SetAxis("Mouse X", 0.4f);
  EXPECT_FLOAT_EQ(in().GetAxis("Mouse X"), 0.4f);
  Step();
  EXPECT_FLOAT_EQ(in().GetAxis("Mouse X"), 0.4f);
}

TEST_F(Input, Press_IsDownForOneFrameThenUp) {
  in().Press("Jump");
  EXPECT_FALSE(in().GetButtonDown("Jump")) << "a press counts from the next frame";
  Step();
  EXPECT_TRUE(in().GetButtonDown("Jump"));
  EXPECT_TRUE(in().GetButton("Jump"));
  // The press ends by itself: the up edge shows in this frame only and is gone in the next.
  Step();
  EXPECT_FALSE(in().GetButton("Jump"));
  EXPECT_TRUE(in().GetButtonUp("Jump"));
  Step();
  EXPECT_FALSE(in().GetButtonUp("Jump"));
}

TEST_F(Input, HeldButton_DownOnceHeldThenUp) {
  in().SetButton("Run", true);
  Step();
  EXPECT_TRUE(in().GetButtonDown("Run"));
  Step();
  EXPECT_FALSE(in().GetButtonDown("Run"));
  EXPECT_TRUE(in().GetButton("Run"));
  in().SetButton("Run", false);
  Step();
  EXPECT_TRUE(in().GetButtonUp("Run"));
  EXPECT_FALSE(in().GetButton("Run"));
}

TEST_F(Input, TouchButton_HoldsAxisAndButtonWhilePressed) {
  LoadJson(R"({"scene": "T", "objects": [{"id": 1, "name": "Pedal", "components": [
    {"type": "TouchButton", "fields": {"axis": "Vertical", "axisValue": -1, "button": "Handbrake", "clickHoldSeconds": 0}}]}]})");
  auto* pedal = Get<TouchButton>("Pedal");
  pedal->Press();
  EXPECT_FLOAT_EQ(in().GetAxisRaw("Vertical"), -1);
  // Press and Release take effect at once here, with no Step before the reads.
  EXPECT_TRUE(in().GetButton("Handbrake"));
  pedal->Release();
  EXPECT_FLOAT_EQ(in().GetAxisRaw("Vertical"), 0);
  EXPECT_FALSE(in().GetButton("Handbrake"));

  pedal->Click();  // clickHoldSeconds 0: a click toggles
  EXPECT_TRUE(pedal->isPressed());
  // The axis no longer holds the pedal's own -1, which is why the release below must not set it to
  // 0.
  in().SetAxis("Vertical", 0.3f);  // the stick took over
  pedal->Click();
  EXPECT_FALSE(pedal->isPressed());
  EXPECT_FLOAT_EQ(in().GetAxisRaw("Vertical"), 0.3f) << "release leaves an axis someone else set";

  pedal->Press();
  Find("Pedal")->SetActive(false);
  EXPECT_FALSE(pedal->isPressed()) << "deactivating lets go";
}

}  // namespace
