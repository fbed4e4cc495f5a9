/*
 * Tests four small driving aids, each in a scene written as JSON: a countdown that runs while the
 * vehicle is over a speed limit, blinking indicators with click sounds, spinning wheels and a
 * stored sound switch. The fixtures load a scene, fetch the component and feed it by setting
 * fields or calling its methods, then let frames run. Results are read from the objects the
 * component refers to, from its own fields and from the audio system. The countdown and the wheels
 * are also reached through a shared instance, which must follow scene changes and destroyed
 * objects.
 */
#include <gtest/gtest.h>

#include "driving/indicators.h"
#include "driving/rotatetyre.h"
#include "driving/sound.h"
#include "driving/speed_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/persist/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// ---------------------------------------------------------------- over-speed task

constexpr const char* kTaskScene = R"({"scene": "T", "objects": [
  {"id": 1, "name": "HUD"},
  {"id": 2, "name": "Panel", "parent": 1, "active": false},
  {"id": 3, "name": "TimeText", "parent": 2, "active": false, "components": [{"type": "Text"}]},
  {"id": 4, "name": "Overspeed", "parent": 2, "active": false},
  {"id": 5, "name": "Task", "components": [{"type": "speedController", "fields": {
    "maxSpeed": 40, "timeLimit": 5, "time": 5, "OverspeedText": {"ref": 4},
    "speedControllerTimeText": {"ref": 3}, "speedControllPanel": {"ref": 2}}}]}]})";

class OverSpeed : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Fetched after the scene is loaded, since the instance is the component found in it.
    LoadJson(kTaskScene);
    task = speedController::Instance().Get();
    ASSERT_NE(task, nullptr);
    // Attached before the task is switched on, so that no firing is missed; the tests read the
    // count from fired.
    task->CurrentSpeedTimeUp.AddListener([this] { ++fired; });
    task->TaskOnOff(true);
  }
  // The scene has no vehicle, so the test supplies the speed itself. The value stays in place
  // after the call, until the next Hold.
  void Hold(float speed, double seconds) {
    task->currentSpeed = speed;
    RunSeconds(seconds);
  }
  std::string Label() const { return Get<Text>("HUD/Panel/TimeText")->text; }
  bool Warning() const { return Find("HUD/Panel/Overspeed")->activeSelf(); }
  speedController* task = nullptr;
  int fired = 0;
};

TEST_F(OverSpeed, TaskOnOff_ShowsPanelExactlyWhileOn) {
  EXPECT_TRUE(task->startCheck);
  EXPECT_TRUE(Find("HUD/Panel")->activeSelf());
  task->TaskOnOff(false);
  EXPECT_FALSE(task->startCheck);
  EXPECT_FALSE(Find("HUD/Panel")->activeSelf());
}

TEST_F(OverSpeed, AboveLimit_CountsDownWithTwoDecimalsAndWarns) {
  Hold(41, 0.5);
  // 5 - 0.5 s, written with two decimals.
  EXPECT_EQ(Label(), "4.50");
  EXPECT_TRUE(Warning());
  EXPECT_TRUE(Find("HUD/Panel/TimeText")->activeSelf());
  Hold(39, 0.1);
  EXPECT_EQ(Label(), "5.00") << "dropping below refills";
  EXPECT_FALSE(Warning());
  EXPECT_FALSE(Find("HUD/Panel/TimeText")->activeSelf());
}

TEST_F(OverSpeed, BrokenStretches_NeverFire) {
  // 3 + 4 = 7 s over the limit in total, but the short drop to 30 refills the countdown to 5, so
  // neither stretch reaches the end by itself.
  Hold(50, 3);
  Hold(30, 0.05);
  Hold(50, 4);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(task->startCheck);
}

TEST_F(OverSpeed, FiveUnbrokenSeconds_FireOnceAndStopTheTask) {
  Hold(50, 4.9);
  EXPECT_EQ(fired, 0);
  // The limit is passed about 0.1 s into this run; the rest of the 3 s shows that the event does
  // not fire again.
  Hold(50, 3);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(task->startCheck);
  EXPECT_TRUE(Find("HUD/Panel")->activeSelf()) << "the panel stays until TaskOnOff(false)";
}

TEST_F(OverSpeed, ExactlyAtLimit_ChangesNothing) {
  Hold(50, 1);
  std::string before = Label();
  // 40 equals maxSpeed, which counts as neither above nor below: the 4 s left after the first
  // second neither run down nor refill, and the warning stays.
  Hold(40, 2);
  EXPECT_EQ(Label(), before);
  EXPECT_NEAR(task->time, 4.0f, 1e-4f);
  EXPECT_TRUE(Warning());
}

TEST_F(OverSpeed, OnFoot_FreezesCountdownAndRefill) {
  Hold(50, 1);
  task->isCar = false;
  // Twice the whole time limit at an excessive speed, yet nothing fires, because isCar is false.
  Hold(50, 10);
  EXPECT_EQ(fired, 0);
  Hold(10, 1);
  EXPECT_NEAR(task->time, 4.0f, 1e-4f) << "neither runs nor refills while walking";
  task->isCar = true;
  // Back in the car, the same low speed that did nothing on foot refills the countdown to 5.
  Hold(10, 0.1);
  EXPECT_FLOAT_EQ(task->time, 5.0f);
}

TEST_F(OverSpeed, Instance_FoundAgainAfterSceneReload) {
  LoadJson(kTaskScene);
  speedController* fresh = speedController::Instance().Get();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, task);
  // The task was switched on in SetUp for the earlier component only, so the one from the reloaded
  // scene must start switched off.
  EXPECT_FALSE(fresh->startCheck);
}

// ---------------------------------------------------------------- indicators

constexpr const char* kIndicatorScene = R"({"scene": "T", "objects": [
  {"id": 1, "name": "LeftLamp", "active": false},
  {"id": 2, "name": "RightLamp", "active": false},
  {"id": 3, "name": "LeftButton", "components": [{"type": "Button", "fields": {"interactable": false}}]},
  {"id": 4, "name": "RightButton", "components": [{"type": "Button"}]},
  {"id": 5, "name": "Blinkers", "components": [
    {"type": "AudioSource", "fields": {"playOnAwake": false}},
    {"type": "Indicators", "fields": {"leftindicator": {"ref": 1}, "Rightindictor": {"ref": 2},
      "Indsound": {"new": "AudioClip", "fields": {"length": 0.05}}, "Audio": {"ref": 5},
      "Leftbtn": {"ref": 3}, "Rightbtn": {"ref": 4}}}]}]})";

class Blinkers : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LoadJson(kIndicatorScene);
    ind = Get<Indicators>("Blinkers");
    // Gives the component a first frame before a press is made.
    Step();
  }
  // Counts every sound played since the start, which equals the clicks only because the scene has
  // a single AudioSource with playOnAwake off.
  int Clicks() const { return static_cast<int>(eng->Module<AudioSystem>().played().size()); }
  Indicators* ind = nullptr;
};

TEST_F(Blinkers, OnePress_BlinksWithClicksThenSwitchesOff) {
  GameObject* lamp = Find("LeftLamp");
  ind->leftInd();
  EXPECT_TRUE(ind->left);
  EXPECT_TRUE(lamp->activeSelf());
  EXPECT_EQ(Clicks(), 0) << "switching on at the press is silent";

  int silentChanges = 0, changes = 0;
  bool wasOn = true;
  int clicks = 0;
  for (int frame = 0; frame < 360; ++frame) {  // 6 s
    Step();
    bool on = lamp->activeSelf();
    int now = Clicks();
    // Compares each frame with the one before. A lamp change in a frame that adds no play record
    // counts as silent.
    if (on != wasOn) {
      ++changes;
      if (now == clicks) ++silentChanges;
    }
    wasOn = on;
    clicks = now;
  }
  // 5.5 s / 0.2 s gives about 27 changes; asking for 26 leaves a little room for frame timing.
  EXPECT_GE(changes, 26) << "blinks at 0.2 s intervals for about 5.5 s";
  EXPECT_EQ(silentChanges, 1) << "only the timer's final switch-off comes without a click";
  EXPECT_FALSE(lamp->activeSelf());
  EXPECT_FALSE(ind->left);
  // The scene starts this button with interactable false, so it can only be true if the blinker
  // turned it back on.
  EXPECT_TRUE(Get<Button>("LeftButton")->interactable);
  for (const PlayRecord& r : eng->Module<AudioSystem>().played()) EXPECT_TRUE(r.oneShot);
}

TEST_F(Blinkers, RightPress_MirrorsAndCancelsLeft) {
  ind->leftInd();
  RunSeconds(0.1);
  ind->rightInd();
  EXPECT_TRUE(ind->Right);
  EXPECT_FALSE(ind->left);
  EXPECT_TRUE(Find("RightLamp")->activeSelf());
  EXPECT_FALSE(Find("LeftLamp")->activeSelf());
  // Longer than a whole blinking period, so both the cancelled left side and the right side have
  // had time to end. Neither lamp may come back on.
  RunSeconds(7);
  EXPECT_FALSE(Find("LeftLamp")->activeSelf());
  EXPECT_FALSE(Find("RightLamp")->activeSelf());
  EXPECT_FALSE(ind->left || ind->Right);
}

// ---------------------------------------------------------------- wheels

class Wheels : public EngineTest {};

TEST_F(Wheels, SpinAboutOwnXWhileSwitchedOnAndInstanceRefills) {
  LoadJson(R"({"scene": "T", "objects": [
    {"id": 1, "name": "Front", "rotation": [0, 90, 0]},
    {"id": 2, "name": "Rear"},
    {"id": 3, "name": "Spinner", "components": [{"type": "Rotatetyre", "fields": {
      "tyre": [{"ref": 1}, {"ref": 2}], "RotationSpeed": 90}}]},
    {"id": 4, "name": "Spare", "components": [{"type": "Rotatetyre"}]}]})");
  // Long frames keep the sum simple: 5 steps of 0.1 s at 90 degrees per second turn a wheel by 45
  // degrees.
  dt = 0.1;
  Step();
  EXPECT_EQ(Rotatetyre::instance.Get(), Get<Rotatetyre>("Spinner"));
  Rotatetyre::instance->CAnRotate(true);
  Step(5);
  EXPECT_NEAR(Find("Rear")->transform().localEulerAngles().x, 45, 1e-3f);
  // Front is turned 90 degrees about y, so its own x axis points along -z. Spinning about that
  // axis leaves it in place, while a turn of 45 degrees about the world's x axis would bring its z
  // to about -0.71.
  Vec3 frontAxle = Find("Front")->transform().right();
  EXPECT_NEAR(frontAxle.z, -1, 1e-4f) << "turned about its own x axis, which points along -z";
  EXPECT_NEAR(Find("Front")->transform().localEulerAngles().y, 90, 1e-3f);
  Rotatetyre::instance->CAnRotate(false);
  Step(5);
  EXPECT_NEAR(Find("Rear")->transform().localEulerAngles().x, 45, 1e-3f);

  // Removes the component that is the current instance; after the steps the instance must be the
  // one on Spare.
  Destroy(Find("Spinner"));
  Step(2);
  EXPECT_EQ(Rotatetyre::instance.Get(), Get<Rotatetyre>("Spare"));
}

// ---------------------------------------------------------------- sound toggle

class SoundToggle : public EngineTest {
 protected:
  // Kept out of SetUp, so that a test can store a volume before the scene starts and reads it.
  void Load() {
    LoadJson(R"({"scene": "T", "objects": [
      {"id": 1, "name": "On"}, {"id": 2, "name": "Off"},
      {"id": 3, "name": "Toggle", "components": [{"type": "Sound", "fields": {"soundOn": {"ref": 1}, "soundOff": {"ref": 2}}}]}]})");
    Step();
  }
};

TEST_F(SoundToggle, MissingKey_MeansSoundOn) {
  Load();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
  EXPECT_TRUE(Find("On")->activeSelf());
  EXPECT_FALSE(Find("Off")->activeSelf());
}

TEST_F(SoundToggle, OffAndOn_StoreVolumeAndSwapFaces) {
  Load();
  Get<Sound>("Toggle")->volumeOff();
  // The fallback of 1 differs from the expected 0, so a key that was never written fails the
  // check. The later check for 1 uses 0 in the same way.
  EXPECT_EQ(eng->prefs().GetInt("Volume", 1), 0);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
  EXPECT_FALSE(Find("On")->activeSelf());
  EXPECT_TRUE(Find("Off")->activeSelf());
  Get<Sound>("Toggle")->VolumeOn();
  EXPECT_EQ(eng->prefs().GetInt("Volume", 0), 1);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
  EXPECT_TRUE(Find("On")->activeSelf());
}

TEST_F(SoundToggle, StoredOff_AppliedWhenSceneStarts) {
  eng->prefs().SetInt("Volume", 0);
  Load();
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
  EXPECT_TRUE(Find("Off")->activeSelf());
}

}  // namespace
