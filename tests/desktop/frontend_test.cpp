/*
 * Plays the desktop game from outside: it queues SDL events, runs frames and then looks at the
 * pixels, the input axes, the scene's objects or the followed sounds. A frame pumps events, steps
 * the engine and draws, so input queued before Frames(1) has reached the game when the call
 * returns. Many tests share the city fixture, whose status text reads "Drive safe" until a hook
 * changes it and so tells whether a click got through. Others build a small scene in JSON to
 * isolate one rule.
 */
#include <gtest/gtest.h>

#include "desktop_fixture.h"
#include "desktop/audio_output.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/persist/prefs_store.h"
#include "platform/input/virtual_input.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

using testing_support::DesktopTest;
using testing_support::Shot;

namespace {

// ---------------------------------------------------------------- pictures

TEST_F(DesktopTest, MainMenu_Screenshot_IsNotBlank) {
  eng->scenes().LoadNow("MainMenu");
  Frames(3);
  Shot s = Capture();
  // The pixel positions used throughout these tests rest on this window size, so a different one
  // stops the test here.
  ASSERT_EQ(s.width, 1280);
  ASSERT_EQ(s.height, 720);
  // The backdrop and the antialiased title make many shades; a failed draw leaves one.
  EXPECT_GT(s.DistinctColours(), 50u) << "the menu's canvas was not drawn";
}

TEST_F(DesktopTest, TestCity_Screenshot_ShowsSkyCityAndRickshaw) {
  eng->scenes().LoadNow(TestCity());
  Frames(3);
  Shot s = Capture();
  EXPECT_GT(s.DistinctColours(), 200u) << "the 3D scene looks flat: meshes or lighting missing";
  // The camera's background (sky) at the top middle, between the buildings.
  const uint8_t* sky = s.At(640, 120);
  EXPECT_GT(sky[2], 200) << "no sky: the camera's background colour was not used";
  // Blue must also beat red, or a plain white or grey backdrop would pass as sky.
  EXPECT_GT(sky[2], sky[0]);
  // The rickshaw's yellow cabin sits in the middle of the lower half (in sun or in a building's shadow).
  int yellow = 0;
  // The area is 280 x 240 = 67,200 pixels, so the 2000 asked for below are about 3% of it.
  for (int y = 360; y < 600; ++y)
    for (int x = 500; x < 780; ++x) {
      const uint8_t* p = s.At(x, y);
      // The low limits let shaded yellow count, and the last test shuts out greys: (120, 100, 40)
      // passes because 80 < 100, while (120, 120, 120) fails because 240 is not below 120.
      if (p[0] > 90 && p[1] > 70 && p[2] * 2 < p[1]) ++yellow;
    }
  EXPECT_GT(yellow, 2000) << "the rickshaw is not where the chase camera looks";
}

TEST_F(DesktopTest, CullingMask_WithoutPathLayer_HidesPathObjects) {
  // The camera looks along +Z from z = -5, so the marker at x = -1 shows left of the middle and
  // the house at x = 1 right of it. The black background makes a drawn pixel stand out.
  LoadJson(R"({"scene": "Cull", "objects": [
    {"id": 1, "name": "Cam", "position": [0, 0, -5], "components": [{"type": "Camera",
      "fields": {"backgroundColor": [0, 0, 0, 1], "clearFlags": "SolidColor"}}]},
    {"id": 2, "name": "Marker", "layer": "Path", "position": [-1, 0, 0], "components": [{"type": "MeshRenderer"}]},
    {"id": 3, "name": "House", "position": [1, 0, 0], "components": [{"type": "MeshRenderer"}]}]})");
  Frames(1);
  // Counts pixels brighter than the background in a band 120 rows high. Each call takes a new
  // picture, so a changed mask shows without another frame.
  auto lit = [&](int x0, int x1) {
    Shot s = Capture();
    int n = 0;
    for (int y = 300; y < 420; ++y)
      for (int x = x0; x < x1; ++x) n += s.At(x, y)[0] > 40;
    return n;
  };
  EXPECT_GT(lit(400, 620), 1000) << "the marker on the left should show";
  auto* cam = Get<engine::Camera>("Cam");
  // Clears just the bit of the Path layer; the bits of the other layers stay set, which the last
  // check confirms.
  cam->cullingMask.value &= ~(1u << eng->scenes().LayerIndex("Path"));
  EXPECT_EQ(lit(400, 620), 0) << "an object on a layer the camera leaves out was drawn";
  EXPECT_GT(lit(660, 880), 1000) << "objects on other layers still show";
}

// What the 3D pass leaves out: behind the camera, past the end of the fog
// (the horizon's colour there is what the sky already shows), or too small
// to cover a pixel. One box at a time in front of a camera looking down +Z.
TEST_F(DesktopTest, Culling_SkipsWhatCannotShow_DrawsTheRest) {
  // The cases come in pairs around each limit. The pebble is the same size both times: at 100 m it
  // spans 0.02 / 100 = 0.0002 of its distance, at 1 m a hundred times as much.
  struct Case {
    const char* what;
    float z, size;
    bool drawn;
  } cases[] = {
      {"a 1 m box 100 m ahead", 100, 1, true},
      {"a 1 m box behind the camera", -20, 1, false},
      {"a 20 m block 550 m ahead, inside the fog", 550, 20, true},
      {"a 20 m block 700 m ahead, past the fog", 700, 20, false},
      {"a 2 cm pebble 100 m ahead", 100, 0.02f, false},
      {"a 2 cm pebble 1 m ahead", 1, 0.02f, true},
  };
  for (const Case& c : cases) {
    // The scene is loaded again for each case, so it holds one mesh and the count can be compared
    // with exactly 1 or 0. With castShadows off, the shadow pass has nothing to add to that count.
    LoadJson(R"({"scene": "Cull", "objects": [
      {"id": 1, "name": "Cam", "components": [{"type": "Camera",
        "fields": {"backgroundColor": [0, 0, 0, 1], "clearFlags": "SolidColor"}}]},
      {"id": 2, "name": "Thing", "position": [0, 0, )" + std::to_string(c.z) + R"(], "scale": [)" +
             std::to_string(c.size) + ", " + std::to_string(c.size) + ", " + std::to_string(c.size) +
             R"(], "components": [{"type": "MeshRenderer", "fields": {"castShadows": false}}]}]})");
    Frames(1);
    EXPECT_EQ(front->lastDrawCalls(), c.drawn ? 1 : 0) << c.what;
  }
}

TEST_F(DesktopTest, GroupAlpha_FadesChildren) {
  LoadJson(R"({"scene": "Fade", "objects": [
    {"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"},
      {"type": "Image", "fields": {"color": [0, 0, 0, 1]}}]},
    {"id": 2, "name": "Group", "parent": 1, "components": [{"type": "RectTransform"},
      {"type": "CanvasGroup", "fields": {"alpha": 0.5}}]},
    {"id": 3, "name": "White", "parent": 2, "components": [{"type": "RectTransform"},
      {"type": "Image", "fields": {"color": [1, 1, 1, 1]}}]}]})");
  Frames(1);
  // Half of white over black is 127.5, and the tolerance of 3 absorbs rounding. The child image
  // has full alpha itself, so the grey can only come from the group above it.
  EXPECT_NEAR(Capture().At(640, 360)[0], 128, 3) << "half alpha over black should give mid grey";
  // Capture draws anew, so the changed alpha shows without another engine step.
  Get<engine::CanvasGroup>("Canvas/Group")->alpha = 0;
  EXPECT_EQ(Capture().At(640, 360)[0], 0);
  Get<engine::CanvasGroup>("Canvas/Group")->alpha = 1;
  EXPECT_EQ(Capture().At(640, 360)[0], 255);
}

TEST_F(DesktopTest, Window_KeepsCanvasAspect_Letterboxed) {
  eng->scenes().LoadNow(TestCity());
  // Needs no frame first, since RectOf works the layout out from the loaded scene.
  desktop::ScreenRect pause = RectOf("HUD/PauseButton");
  // 90 canvas units, 60 in from the top right corner, at 1280 x 720 = one pixel a unit.
  EXPECT_NEAR(pause.x1 - pause.x0, 90, 0.5);
  // The button's centre lies 60 in from the right and half its width is 45, so the left edge is at
  // 1280 - 60 - 45 = 1175 and the right edge at 1265. Likewise the top edge is at 60 - 45 = 15.
  EXPECT_NEAR(pause.x0, 1280 - 60 - 45, 0.5);
  EXPECT_NEAR(pause.y0, 60 - 45, 0.5);
}

// ---------------------------------------------------------------- clicks

struct ClickCase {
  const char* name;
  const char* setup;   // object to switch on first, or ""
  const char* target;  // what the player clicks on
  const char* status;  // the status text afterwards
};

class Clicks : public DesktopTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(Clicks, ClickOnButtonRectangle) {
  const ClickCase& c = GetParam();
  eng->scenes().LoadNow(TestCity());
  Frames(2);
  std::string path = c.target;
  // Taken before the setup object is switched on, so the click goes to the target's place whether
  // or not something covers it by then.
  desktop::ScreenRect r = RectOf(path);
  // An empty string means that nothing is switched on. No frame runs between this and the click,
  // so the hit test has to go by the scene as it is now, not as it was last drawn.
  if (*c.setup) Find(c.setup)->SetActive(true);
  Click((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
  Frames(1);
  EXPECT_EQ(Get<engine::Text>("HUD/HornStatus")->text, c.status);
}

// For the ignored cases "Drive safe" is the untouched text, which shows that the horn's hook did
// not run.
INSTANTIATE_TEST_SUITE_P(
    Desktop, Clicks,
    ::testing::Values(ClickCase{"Pressable_RunsItsHooks", "", "HUD/HornButton", "Horn!"},
                      ClickCase{"NotInteractable_Ignored", "", "HUD/LockedButton", "Drive safe"},
                      // The pause panel's full-screen backdrop lies over the HUD and takes the click.
                      ClickCase{"CoveredByPanel_Ignored", "HUD/PausePanel", "HUD/HornButton", "Drive safe"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopTest, Click_OnLabelInsideButton_PressesTheButton) {
  eng->scenes().LoadNow(TestCity());
  Frames(1);
  // The label is a child object with its own rectangle. A click that lands on it has to count for
  // the button above it in the tree.
  ClickOn("HUD/HornButton/Label");
  EXPECT_EQ(Get<engine::Text>("HUD/HornStatus")->text, "Horn!");
}

TEST_F(DesktopTest, Click_OnHiddenButtonsPlace_DoesNothing) {
  eng->scenes().LoadNow(TestCity());
  Frames(1);
  // The panel is opened only to measure its button, since RectOf fails for an object that is not
  // drawn. It is closed again before the click.
  Find("HUD/PausePanel")->SetActive(true);
  desktop::ScreenRect r = RectOf("HUD/PausePanel/ResumeButton");
  Find("HUD/PausePanel")->SetActive(false);
  Click((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2);
  EXPECT_FALSE(Find("HUD/PausePanel")->activeSelf());
}

TEST_F(DesktopTest, Click_InLockedGroup_DoesNothing) {
  eng->scenes().LoadNow(TestCity());
  Frames(1);
  // The group sits on the HUD, two steps away from a plain button test: the horn button has no
  // group of its own and must take the lock from its parent.
  Find("HUD")->AddComponent<engine::CanvasGroup>()->interactable = false;
  ClickOn("HUD/HornButton");
  EXPECT_EQ(Get<engine::Text>("HUD/HornStatus")->text, "Drive safe");
}

TEST_F(DesktopTest, PressAndReleaseOnDifferentButtons_PressesNeither) {
  eng->scenes().LoadNow(TestCity());
  Frames(1);
  desktop::ScreenRect horn = RectOf("HUD/HornButton"), pause = RectOf("HUD/PauseButton");
  // Built by hand because Click presses and releases at one point. Both events wait in the queue
  // and are handled by the same pump.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = int((horn.x0 + horn.x1) / 2), e.button.y = int((horn.y0 + horn.y1) / 2);
  Push(e);
  // Only the type and the position change. A click needs both halves on the same button, so
  // neither the horn's hook nor the pause button's may run.
  e.type = SDL_MOUSEBUTTONUP;
  e.button.x = int((pause.x0 + pause.x1) / 2), e.button.y = int((pause.y0 + pause.y1) / 2);
  Push(e);
  front->PumpEvents();
  EXPECT_EQ(Get<engine::Text>("HUD/HornStatus")->text, "Drive safe");
  EXPECT_FALSE(Find("HUD/PausePanel")->activeSelf());
}

// ---------------------------------------------------------------- keys, pad, focus

TEST_F(DesktopTest, Escape_OpensPausePanel_ThenResumes) {
  eng->scenes().LoadNow(TestCity());
  Frames(1);
  // Down and up reach the same pump, so the press has to be taken from the event; by the time the
  // engine steps, the key is already up.
  Key(SDL_SCANCODE_ESCAPE, true);
  Key(SDL_SCANCODE_ESCAPE, false);
  Frames(1);
  EXPECT_TRUE(Find("HUD/PausePanel")->activeSelf()) << "Escape should press the HUD's PauseButton";
  Key(SDL_SCANCODE_ESCAPE, true);
  Key(SDL_SCANCODE_ESCAPE, false);
  Frames(1);
  EXPECT_FALSE(Find("HUD/PausePanel")->activeSelf()) << "Escape on the open panel should press ResumeButton";
}

TEST_F(DesktopTest, Escape_WithoutPauseButton_IsHarmless) {
  eng->scenes().LoadNow("MainMenu");
  Key(SDL_SCANCODE_ESCAPE, true);
  Frames(1);
  // PressPause reports whether it found something to press, and the menu has no pause button.
  EXPECT_FALSE(front->PressPause());
}

TEST_F(DesktopTest, ArrowKeys_DriveTheAxes_UntilReleased) {
  eng->scenes().LoadNow(TestCity());
  // One arrow key and one letter, so both ways of steering are covered: A is the second key on the
  // negative side of Horizontal.
  Key(SDL_SCANCODE_UP, true);
  Key(SDL_SCANCODE_A, true);
  Frames(1);
  EXPECT_EQ(eng->input().GetAxisRaw("Vertical"), 1);
  EXPECT_EQ(eng->input().GetAxisRaw("Horizontal"), -1);
  // Only the up arrow is let go. A stays down until the end, so Horizontal can fall back to 0 only
  // through the loss of focus.
  Key(SDL_SCANCODE_UP, false);
  Key(SDL_SCANCODE_SPACE, true);
  Frames(1);
  EXPECT_EQ(eng->input().GetAxisRaw("Vertical"), 0);
  // Space is bound to two buttons, and one press must hold both of them down.
  EXPECT_TRUE(eng->input().GetButton("Jump"));
  EXPECT_TRUE(eng->input().GetButton("Handbrake"));
  // Keys let go in another window never arrive: losing focus lets go of all.
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Frames(1);
  EXPECT_EQ(eng->input().GetAxisRaw("Horizontal"), 0);
  EXPECT_FALSE(eng->input().GetButton("Jump"));
}

TEST_F(DesktopTest, Keys_LeaveOnScreenControlsAlone_WhenUnchanged) {
  eng->scenes().LoadNow(TestCity());
  Frames(1);
  // An on-screen control holds the throttle; the keyboard, untouched, must not reset it.
  eng->input().SetAxis("Vertical", 0.7f);
  eng->input().SetButton("Horn", true);
  // The keyboard may write an axis or button only when its own state changes. If it wrote its
  // resting 0 on each frame, the values set above would be gone by now.
  Frames(2);
  EXPECT_FLOAT_EQ(eng->input().GetAxisRaw("Vertical"), 0.7f);
  EXPECT_TRUE(eng->input().GetButton("Horn"));
}

TEST_F(DesktopTest, RightDrag_MovesMouseAxes) {
  eng->scenes().LoadNow(TestCity());
  // The right button goes down first in the queue, so the motion after it counts as a drag.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 640, e.button.y = 300;
  Push(e);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.xrel = 5;
  // SDL counts y downwards, so -3 is a movement up. The frontend turns the sign round to make
  // Mouse Y positive.
  m.motion.yrel = -3;
  Push(m);
  Frames(1);
  EXPECT_GT(eng->input().GetAxisRaw("Mouse X"), 0);
  EXPECT_GT(eng->input().GetAxisRaw("Mouse Y"), 0) << "dragging up should look up";
  // The right button is still down. The axis holds the motion of one frame, not the state of the
  // drag, so it must return to 0 by itself.
  Frames(1);
  EXPECT_EQ(eng->input().GetAxisRaw("Mouse X"), 0) << "no motion this frame";
}

TEST_F(DesktopTest, WindowFocus_ReachesTheGame) {
  eng->scenes().LoadNow("MainMenu");
  // Focus is taken away first, so the check for true at the end cannot pass on a starting value.
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Frames(1);
  EXPECT_FALSE(eng->focused());
  Window(SDL_WINDOWEVENT_FOCUS_GAINED);
  Frames(1);
  EXPECT_TRUE(eng->focused());
}

}  // namespace

namespace {

// ---------------------------------------------------------------- on-screen controls, sound

TEST_F(DesktopTest, TouchButton_HeldWhilePointerIsDown_AndSkipsClickHooks) {
  eng->scenes().LoadNow(TestCity());
  Frames(1);
  desktop::ScreenRect r = RectOf("HUD/ThrottleButton");
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = int((r.x0 + r.x1) / 2), e.button.y = int((r.y0 + r.y1) / 2);
  Push(e);
  // No further event arrives in these 30 frames; the control has to keep the axis at 1 from the
  // single press.
  Frames(30);
  EXPECT_EQ(eng->input().GetAxisRaw("Vertical"), 1) << "the pedal should hold while the button is down";
  // The event keeps its position, so the release lands on the button that was pressed. On an
  // ordinary button that would be a click.
  e.type = SDL_MOUSEBUTTONUP;
  Push(e);
  Frames(1);
  EXPECT_EQ(eng->input().GetAxisRaw("Vertical"), 0);
  EXPECT_EQ(Get<engine::Text>("HUD/HornStatus")->text, "Drive safe") << "a held control is not also a click";
}

TEST_F(DesktopTest, TouchButton_LetGo_WhenWindowLosesFocus) {
  eng->scenes().LoadNow(TestCity());
  Frames(1);
  desktop::ScreenRect r = RectOf("HUD/ThrottleButton");
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = int((r.x0 + r.x1) / 2), e.button.y = int((r.y0 + r.y1) / 2);
  Push(e);
  Frames(1);
  // The button release is never sent, so only the loss of focus can let the pedal go.
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Frames(1);
  EXPECT_EQ(eng->input().GetAxisRaw("Vertical"), 0);
}

TEST_F(DesktopTest, Sounds_FollowTheGamesVoices) {
  eng->scenes().LoadNow(TestCity());
  Frames(2);
  // Counts the voices the audio output is following, which it brings up to date as frames run.
  // That is why each change below is followed by Frames(1) before the next check.
  EXPECT_EQ(front->audio().followedVoices(), 1u) << "the engine loop plays on awake";
  ClickOn("HUD/HornButton");
  Frames(1);
  EXPECT_EQ(front->audio().followedVoices(), 2u) << "the horn joins it";
  // Gives the horn time to play out, while the looping engine sound has no end to reach.
  RunSeconds(1.0);
  Frames(1);
  EXPECT_EQ(front->audio().followedVoices(), 1u) << "the horn has ended, the loop goes on";
  // A static call: it pauses sound for the whole game rather than for one source.
  engine::AudioListener::setPause(true);
  Frames(1);
  EXPECT_TRUE(front->audio().mixerPaused());
  // The engine loop belongs to the rickshaw. Its voice must be dropped even though the mixer is
  // still paused.
  Find("Rickshaw")->SetActive(false);
  Frames(1);
  EXPECT_EQ(front->audio().followedVoices(), 0u) << "a deactivated source falls silent";
}

}  // namespace

namespace {

TEST_F(DesktopTest, FirstFrames_LeaveAxesSetBeforehand) {
  eng->scenes().LoadNow(TestCity());
  // A scenario's `axis` before the first frame, as in a scripted desktop run.
  eng->input().SetAxis("Vertical", 1);
  // The frontend has seen no frame yet when the axis is set. Its first look at the untouched keys
  // must not count as a change, or it would write 0 over the 1.
  Frames(3);
  EXPECT_EQ(eng->input().GetAxisRaw("Vertical"), 1);
}

}  // namespace

namespace {

// ---------------------------------------------------------------- the real menu

TEST_F(DesktopTest, MainMenu_ClickOnPlay_LeadsToLevelSelection) {
  eng->scenes().LoadNow("MainMenu");
  Frames(2);
  ClickOn("Canvas/PlayButton");
  // The click only asks for the next scene, so a few frames run before the active scene is
  // checked.
  Frames(3);
  // Stops the test if no scene is active, since the next line dereferences it.
  ASSERT_NE(eng->scenes().activeScene(), nullptr);
  EXPECT_EQ(eng->scenes().activeScene()->name(), "LevelSelection");
  Shot s = Capture();
  EXPECT_GT(s.DistinctColours(), 50u) << "level selection should be drawn after the click";
}

TEST_F(DesktopTest, MainMenu_ClickOnWatchVideo_PaysAtOnce) {
  eng->scenes().LoadNow("MainMenu");
  Frames(2);
  ClickOn("Canvas/WatchVideoButton");
  Frames(1);
  // Both the stored amount and the label are checked, because one could change without the other.
  // The default of 0 means that a missing entry cannot pass as paid.
  EXPECT_EQ(eng->prefs().GetInt("coins", 0), 100);
  EXPECT_EQ(Get<engine::Text>("Canvas/CoinsPanel/CoinsText")->text, "100");
}

}  // namespace

namespace {

// ---------------------------------------------------------------- gamepad (SDL's virtual controller)

TEST_F(DesktopTest, Gamepad_StickAndButtons_DriveTheGame) {
  // SDL drops pad input while no window of ours has focus, and the offscreen window never gets it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // Attached before the first frames, so that SDL's announcement is in the queue when they pump
  // it. It gets the full set of controller axes and buttons, and no hats.
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  // The test's own handle, needed to move the stick and press buttons. The frontend opens the pad
  // separately.
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr) << SDL_GetError();
  eng->scenes().LoadNow(TestCity());
  Frames(2);  // the frontend opens the pad when SDL announces it
  // The ends of SDL's 16-bit range. They are not symmetrical, 32767 against -32768, which is one
  // reason the checks below allow a small difference from 1.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // stick pushed up
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_Y, 1);
  // Values set on a virtual pad count only once SDL updates its joysticks, so frames must run
  // before the axes are read.
  Frames(2);

  EXPECT_NEAR(eng->input().GetAxisRaw("Horizontal"), 1, 1e-3);
  EXPECT_NEAR(eng->input().GetAxisRaw("Vertical"), 1, 1e-3) << "up on the stick is forward";
  EXPECT_TRUE(eng->input().GetButton("Horn"));
  // Inside the dead zone the stick rests.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 3000);
  // The 3000 set above is about 0.09 of full travel. The axis must read exactly 0 and keep neither
  // that remainder nor the earlier 1.
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_Y, 0);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
  Frames(2);
  EXPECT_EQ(eng->input().GetAxisRaw("Horizontal"), 0);
  EXPECT_FALSE(eng->input().GetButton("Horn"));
  EXPECT_TRUE(Find("HUD/PausePanel")->activeSelf()) << "Start should open the pause panel";
  // The handle is closed before its device is detached. The hint holds for the whole process, so
  // it is cleared for the tests that follow.
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
}

}  // namespace

namespace {

// A name for the test and a name for the object, kept apart because they serve different ends even
// where they are equal.
struct PauseNames {
  const char* name;
  const char* resume;  // what the pause panel calls its resume button
};

class EscapeKey : public DesktopTest, public ::testing::WithParamInterface<PauseNames> {};

TEST_P(EscapeKey, PausesThenResumes) {
  std::string resume = GetParam().resume;
  // The smallest HUD with a pause: the button's hook switches object 3 on, and the panel's own
  // button switches it off. The panel starts inactive, so the resume button is out of reach until
  // the first Escape.
  LoadJson(R"({"scene": "Hud", "objects": [
    {"id": 1, "name": "HUD", "components": [{"type": "Canvas"}, {"type": "RectTransform"}]},
    {"id": 2, "name": "PauseButton", "parent": 1, "components": [{"type": "RectTransform",
      "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "sizeDelta": [60, 60]}}, {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [{"target": 3, "method": "SetActive", "arg": true}]}}]},
    {"id": 3, "name": "PausePanel", "parent": 1, "active": false, "components": [{"type": "RectTransform"}]},
    {"id": 4, "name": ")" + resume + R"(", "parent": 3, "components": [{"type": "RectTransform"}, {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [{"target": 3, "method": "SetActive", "arg": false}]}}]}]})");
  Frames(1);
  Key(SDL_SCANCODE_ESCAPE, true);
  Frames(1);
  EXPECT_TRUE(Find("HUD/PausePanel")->activeSelf());
  // The release and the second press arrive in one pump. Both must be handled in order for the
  // press to count as a new one.
  Key(SDL_SCANCODE_ESCAPE, false);
  Key(SDL_SCANCODE_ESCAPE, true);
  Frames(1);
  EXPECT_FALSE(Find("HUD/PausePanel")->activeSelf()) << "Escape should press " << resume;
}

// The same steps run with either name, so Escape must find the resume button under both.
INSTANTIATE_TEST_SUITE_P(Desktop, EscapeKey,
                         ::testing::Values(PauseNames{"ResumeButton", "ResumeButton"}, PauseNames{"Resume", "Resume"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
