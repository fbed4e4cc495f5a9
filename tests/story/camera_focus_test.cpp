/*
 * Loads a small story scene holding a focus shot and steps it frame by frame, checking what the
 * shot does to its camera, the brain's blend, the HUD and the player's controls. Shot() writes the
 * scene text, and its marker objects tell a test when the start and end hooks have run. The frame
 * length matters, because the expected states are tied to exact frame counts. The later tests use
 * the same fixture for orbit input, player tracking and the two components that switch the brain's
 * settings.
 */
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "driving/ui_manager.h"
#include "platform/camera/free_look_camera.h"
#include "platform/camera/virtual_camera.h"
#include "platform/camera/virtual_camera_brain.h"
#include "platform/input/virtual_input.h"
#include "story/camera_focus.h"
#include "story/camera_manager.h"
#include "story/camera_update_changer.h"
#include "story/main_camera_blend_controller.h"
#include "story/controller_input_manager.h"
#include "support/story_fixture.h"

using namespace engine;
using testing_support::StoryTest;

namespace {

// A focus shot with the given fields, its camera, and hooks that switch
// marker objects on so a test can see when they ran.
std::string Shot(const std::string& fields) {
  // The text opens with a comma because it is appended to the story's object list. The fields
  // argument lands right after the end hooks' array, so it must open with a comma too, or be
  // empty.
  return R"(, { "id": 70, "name": "Shot", "components": [ { "type": "CameraFocus", "fields": {
        "VirtualCameraFocus": {"ref": 71},
        "On_VirtualCameraFocus_Start": [ { "target": 72, "method": "SetActive", "arg": true } ],
        "On_VirtualCameraFocus_End": [ { "target": 73, "method": "SetActive", "arg": true } ] )" + fields + R"( } } ] },
    { "id": 71, "name": "FocusCam", "parent": 70, "position": [0, 5, 5], "components": [ { "type": "VirtualCamera",
        "fields": { "priority": 3 } } ] },
    { "id": 72, "name": "Started", "active": false },
    { "id": 73, "name": "Ended", "active": false })";
}

class Focus : public StoryTest {
 protected:
  CameraFocus* Cam() { return Get<CameraFocus>("Shot"); }
  VirtualCamera* Vcam() { return Get<VirtualCamera>("Shot/FocusCam"); }
  bool Controls() { return Get<ControllerInputManager>("Player")->CanControl; }
};

TEST_F(Focus, Defaults_LiveNextFrameThenHoldThenBackAfterTimerAndATenth) {
  // With 0.05 s frames the 5 s hold is 100 frames and the 0.1 s tail is two.
  dt = 0.05;
  LoadStory(Shot(""));
  EXPECT_FALSE(Find("Shot/FocusCam")->activeSelf()) << "idle until Focus()";
  Cam()->Focus();
  EXPECT_FALSE(Find("Shot/FocusCam")->activeSelf()) << "a wait of 0 lasts until the next frame";
  Step();
  EXPECT_TRUE(Find("Shot/FocusCam")->activeSelf());
  EXPECT_EQ(Vcam()->priority, 11);
  EXPECT_EQ(Brain()->defaultBlend, (BlendDefinition{CameraBlendStyle::EaseInOut, 2}));
  EXPECT_TRUE(Hud()->isFocus);
  EXPECT_FALSE(Controls());
  EXPECT_FALSE(Active("Started")) << "the start hooks come a frame later";
  Step();
  EXPECT_TRUE(Active("Started"));
  EXPECT_EQ(Live(), "FocusCam");
  // This stops one frame short of the 5 s hold, so the next single step is the one that must end
  // it.
  RunSeconds(5 - 0.05);
  EXPECT_TRUE(Find("Shot/FocusCam")->activeSelf());
  // Overwriting the blend shows that the shot sets it again at its end. Without this the check
  // below would pass on the value left from the start.
  Brain()->defaultBlend = {CameraBlendStyle::Linear, 9};
  Step();  // 5 s after the start hooks: the end blend
  EXPECT_EQ(Brain()->defaultBlend, (BlendDefinition{CameraBlendStyle::EaseInOut, 2}));
  Step();
  EXPECT_TRUE(Find("Shot/FocusCam")->activeSelf());
  Step();  // 0.1 s on
  EXPECT_FALSE(Find("Shot/FocusCam")->activeSelf());
  // The priority drops to 0, not back to the 3 that the scene gave this camera.
  EXPECT_EQ(Vcam()->priority, 0);
  EXPECT_FALSE(Active("Ended"));
  EXPECT_TRUE(Hud()->isFocus);
  Step();  // the end hooks, HUD and controls a frame later
  EXPECT_TRUE(Active("Ended"));
  EXPECT_FALSE(Hud()->isFocus);
  EXPECT_TRUE(Controls());
}

struct ManualCase {
  const char* name;
  bool disableAtEnd;
  // The expected result, the opposite of disableAtEnd: the shot's own object goes off only when
  // that field is set.
  bool shotStaysActive;
};

class FocusManual : public Focus, public ::testing::WithParamInterface<ManualCase> {};

TEST_P(FocusManual, EndManually_HoldsUntilFocusEnd) {
  LoadStory(Shot(std::string(R"(, "EndManually": true, "FocusTimer": 1, "DisableAtEnd": )") +
                 (GetParam().disableAtEnd ? "true" : "false")));
  Cam()->Focus();
  // 4 s is far beyond the 1 s timer plus the 0.1 s tail, so only EndManually can still be holding
  // the shot.
  RunSeconds(4);
  EXPECT_TRUE(Find("Shot/FocusCam")->activeSelf()) << "held past its timer";
  EXPECT_FALSE(Active("Ended"));
  Cam()->FocusEnd();
  EXPECT_FALSE(Find("Shot/FocusCam")->activeSelf());
  // FocusEnd() switches the camera off within the call, but the end hooks need one more frame.
  Step();
  EXPECT_TRUE(Active("Ended"));
  EXPECT_EQ(Active("Shot"), GetParam().shotStaysActive);
}

INSTANTIATE_TEST_SUITE_P(Table, FocusManual,
                         ::testing::Values(ManualCase{"DisableAtEnd", true, false}, ManualCase{"StaysActive", false, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Focus, OnControlsFalse_HudStaysHiddenAndControlsOff) {
  // The 0.2 s timer, the 0.1 s tail and the single-frame waits all fit in the 1 s run below, so
  // the shot is over when the HUD and controls are checked.
  LoadStory(Shot(R"(, "OnControls": false, "FocusTimer": 0.2)"));
  Cam()->Focus();
  RunSeconds(1);
  EXPECT_TRUE(Active("Ended"));
  EXPECT_TRUE(Hud()->isFocus);
  EXPECT_FALSE(Controls());
}

TEST_F(Focus, FollowAndLookAtPlayer) {
  LoadStory(Shot(R"(, "FollowPlayer": true, "LookAtPlayer": true)"));
  Cam()->Focus();
  Step();
  EXPECT_EQ(Vcam()->follow.Get(), &Find("Player")->transform());
  EXPECT_EQ(Vcam()->lookAt.Get(), &Find("Player")->transform());
}

TEST_F(Focus, OrbitInput_OnlyWhileOnFootControlsAreOn) {
  LoadStory();
  Find("Orbit")->SetActive(true);
  auto* orbit = Get<FreeLookCamera>("Orbit");
  EXPECT_EQ(orbit->xAxis.inputAxisName, "") << "the orbit hears only what the manager passes on";
  // The two axes get different sizes and opposite signs, so mixing them up would fail the checks.
  eng->input().SetAxis("Mouse X", 0.5f);
  eng->input().SetAxis("Mouse Y", -0.25f);
  Step();
  EXPECT_FLOAT_EQ(orbit->xAxis.inputAxisValue, 0.5f);
  EXPECT_FLOAT_EQ(orbit->yAxis.inputAxisValue, -0.25f);
  GameManager::Instance()->SetControlls(false);
  // The mouse axes are still held at 0.5 and -0.25 here. The zeros below therefore come from the
  // controls being off.
  Step(3);
  EXPECT_FLOAT_EQ(orbit->xAxis.inputAxisValue, 0);
  EXPECT_FLOAT_EQ(orbit->yAxis.inputAxisValue, 0);
  // The rotation is written straight to the axis value, with no frame in between and with the
  // controls still off.
  CameraManager::Instance()->CameraRotateTo(123);
  EXPECT_FLOAT_EQ(orbit->xAxis.value, 123);
}

TEST_F(Focus, TargetSetPlayer_FollowsTheModelOnceThereIsAGameManager) {
  LoadStory(R"(, { "id": 74, "name": "Tracker", "components": [ { "type": "VirtualCamera" },
      { "type": "CameraTargetSetPlayer", "fields": { "SetLookAt": false } } ] })");
  Step();
  auto* v = Get<VirtualCamera>("Tracker");
  // The target is the model under the player, whereas FollowPlayer on a focus shot gives the
  // player's own transform.
  EXPECT_EQ(v->follow.Get(), &Find("Player/Model")->transform());
  EXPECT_EQ(v->lookAt.Get(), nullptr);
}

TEST_F(Focus, BlendAndUpdateSwitches) {
  LoadStory(R"(, { "id": 75, "name": "Switches", "components": [
      { "type": "MainCameraBlendController" },
      { "type": "CameraUpdateChanger", "fields": { "m_UpdateMethod": "LateUpdate" } } ] })");
  Get<MainCameraBlendController>("Switches")->setCamera();
  EXPECT_EQ(Brain()->defaultBlend, (BlendDefinition{CameraBlendStyle::HardIn, 0.5f}));
  EXPECT_TRUE(Brain()->enabled());
  Get<CameraUpdateChanger>("Switches")->ChangeCameraUpdateMode();
  EXPECT_EQ(Brain()->updateMethod, BrainUpdateMethod::LateUpdate);
}

}  // namespace
