/*
 * Writes a complete one-level scene as JSON from a few options and gives tests short ways to reach
 * its parts. LevelJson links the objects by number, through ids, references and parents, and
 * LoadLevel loads the text and runs one frame. The accessors look their object up again on each
 * call, so they keep working after another load. The remaining helpers press buttons and read
 * active flags, the saved coins and the sounds played.
 */
#include "support/level_fixture.h"

#include "driving/dummy_controls.h"
#include "driving/fuel_manager.h"
#include "driving/mobile_manager.h"
#include "driving/ui_manager.h"
#include "missions/activity.h"
#include "missions/activity_manager.h"
#include "missions/timer.h"
#include "platform/audio/audio_system.h"
#include "platform/persist/prefs_store.h"
#include "platform/ui/button.h"

namespace testing_support {

// References are plain numbers, so an id must be unique and changed wherever it is used. The fixed
// objects have ids up to 67, and rides count up from 200, which leaves room to add fixed ones.
// Options go into the text as they are: a level name containing a quote or a backslash would break
// the JSON.
std::string LevelTest::LevelJson(const LevelOptions& o) {
  std::string rides, rideRefs;
  // Builds two texts side by side: the ride objects themselves, and the list of references that
  // puts them in order in the ride task. With no rides both stay empty, and the scene is still
  // valid JSON with an empty task list.
  for (int i = 0; i < o.rides; ++i) {
    int id = 200 + i;
    // Begins with a comma because the rides follow the last fixed object. Object names count from
    // 1 and the texts from 0: the first ride has id 200, is called Ride1 and reads "detail 0",
    // "client 0" and so on. Rides are loaded inactive under object 61, the one that holds the ride
    // task.
    rides += R"(,
    { "id": )" + std::to_string(id) + R"(, "name": "Ride)" + std::to_string(i + 1) +
             R"(", "parent": 61, "active": false, "components": [ { "type": "RideData", "fields": {
        "Detailstring": "detail )" + std::to_string(i) + R"(", "Namestring": "client )" + std::to_string(i) +
             R"(", "timepenalitystring": "time )" + std::to_string(i) + R"(", "CrashpenaltyString": "crash )" +
             std::to_string(i) + R"(" } } ] })";
    // A comma goes before each reference but the first, so two rides give {"ref": 200}, {"ref":
    // 201}. The literal is wrapped in std::string because two plain character pointers cannot be
    // added.
    rideRefs += (i ? ", " : "") + std::string(R"({"ref": )") + std::to_string(id) + "}";
  }
  // When the option is off the field is left out altogether, so the UI manager has no background
  // reference, although the SkipBG object is still in the scene. The text ends in a comma because
  // another field follows it directly.
  std::string skipBg = o.skipBackground ? R"("lvlSkipAlertPanelBG": {"ref": 40}, )" : "";
  // The cutscene lasts 3 s, and its signal at 2.95 switches object 8 off, so it ends itself; the
  // fuel manager uses the same one as its filling timeline. The fuel option is the starting value
  // of a slider from 0 to 1, so 0.25 is a quarter, while the crash slider runs to 100. The start
  // point is at (5, 0, 7), turned by 90 degrees, which sets it apart from the rickshaw's default
  // place. Of the dummy buttons only Gas begins active in itself, but their parent is off.
  return R"({ "scene": "TestLevel", "objects": [
    { "id": 1, "name": "GameManager", "components": [ { "type": "GameManager", "fields": {
        "Player": {"ref": 2}, "Rikshaw": {"ref": 3} } } ] },
    { "id": 2, "name": "Player", "components": [ { "type": "Animator" }, { "type": "ControllerInputManager" },
        { "type": "TimelineHandler" } ] },
    { "id": 3, "name": "Rikshaw", "tag": "Player", "components": [
        { "type": "Rigidbody", "fields": { "useGravity": false } },
        { "type": "BoxCollider" }, { "type": "VehicleController" }, { "type": "AudioSource", "fields": { "playOnAwake": false } },
        { "type": "CrashDetection", "fields": { "CrashSlider": {"ref": 26}, "CrashPercenttext": {"ref": 27},
          "detectCollisionCheck": true, "Anim": {"ref": 2}, "Audio": {"ref": 3},
          "Crashsound": {"new": "AudioClip", "fields": {"length": 0.3}} } } ] },
    { "id": 4, "name": "ActivityManager", "components": [ { "type": "ActivityManager", "fields": {
        "Activity": [ { "LevelIndex": )" + std::to_string(o.levelIndex) + R"(, "m_Activity": {"ref": 60} } ] } } ] },
    { "id": 5, "name": "Timer", "components": [ { "type": "Timer" } ] },
    { "id": 6, "name": "MobileController", "components": [ { "type": "MobileController" } ] },
    { "id": 7, "name": "PassengersManager", "components": [ { "type": "PassengersManager" } ] },
    { "id": 8, "name": "Cutscene", "active": false, "components": [
        { "type": "TimelineController", "fields": { "playableDirector": {"ref": 8} } },
        { "type": "PlayableDirector", "fields": { "playableAsset": { "new": "TimelineAsset", "fields": { "duration": 3,
            "tracks": [ { "name": "Marks", "type": "Signal", "markers": [ { "time": 2.95, "signal": "End" } ] } ] } } } },
        { "type": "SignalReceiver", "fields": { "reactions": [ { "signal": "End", "calls": [
            { "target": 8, "method": "SetActive", "arg": false } ] } ] } },
        { "type": "TimelineEvents" } ] },
    { "id": 9, "name": "TimelineManager", "components": [ { "type": "TimelineManager" } ] },
    { "id": 57, "name": "MainCamera", "components": [ { "type": "Camera" }, { "type": "VirtualCameraBrain" } ] },
    { "id": 58, "name": "CameraManager", "components": [ { "type": "CameraManager", "fields": {
        "CameraBrain": {"ref": 57}, "MainCamera": {"ref": 59} } } ] },
    { "id": 59, "name": "OrbitCamera", "active": false, "components": [ { "type": "FreeLookCamera" } ] },
    { "id": 10, "name": "HUD", "components": [ { "type": "Canvas" }, { "type": "RectTransform" },
        { "type": "AudioSource", "fields": { "playOnAwake": false } },
        { "type": "UIManager", "fields": { "ActionButton": {"ref": 30}, "ControlsGroup": {"ref": 11},
          "HUDIndicatorGroup": {"ref": 29}, "KMH_Needle": {"ref": 28},
          "MissionRewardTxt": {"ref": 32}, "MissionFailedText": {"ref": 34}, "MissionCompletePanel": {"ref": 31},
          "MissionFailedPanel": {"ref": 33}, "PausePanel": {"ref": 35}, )" + skipBg + R"("lvlSkipAlertPanel": {"ref": 41},
          "Loading": {"ref": 42}, "hinttext": {"ref": 37}, "Hintpanel": {"ref": 36}, "HintButton": {"ref": 38},
          "TimerObj": {"ref": 22}, "Timetext": {"ref": 23}, "Audios": {"ref": 10},
          "levelcpmletesound": {"new": "AudioClip", "fields": {"length": 1}},
          "Levelfailsound": {"new": "AudioClip", "fields": {"length": 1}} } },
        { "type": "FuelManager", "fields": { "NotEnoughAmount": {"ref": 51}, "Fuelfillingpanel": {"ref": 50},
          "Fuelslider": {"ref": 20}, "Lowfueltext": {"ref": 21}, "Audio": {"ref": 10},
          "lowfuelsound": {"new": "AudioClip", "fields": {"length": 0.5}}, "FuelFillTimeline": {"ref": 8},
          "coins": {"ref": 24}, "Coinstext": {"ref": 25},
          "FuelTriggers": [ {"ref": 52}, {"ref": 53} ], "Pumpboy": [ {"ref": 54}, {"ref": 55} ] } },
        { "type": "mobileManager", "fields": { "mobButton": {"ref": 43}, "mobilePanel": {"ref": 44},
          "ridePopUp": {"ref": 45}, "MobApp": {"ref": 46}, "AppmainObj": {"ref": 47},
          "tutorialPanels": [ {"ref": 48}, {"ref": 49} ] } },
        { "type": "TutorialManager", "fields": { "Contrlos": {"ref": 12}, "AllControls": {"ref": 11} } },
        { "type": "DummyControls", "fields": { "dummyControls": {"ref": 13}, "Gasbtn": {"ref": 14},
          "ReverseBtn": {"ref": 15}, "HandBrakeBtn": {"ref": 16}, "LeftIndicator": {"ref": 17},
          "Rightindicator": {"ref": 18}, "HornBtn": {"ref": 19}, "KMH_Needle": {"ref": 39} } } ] },
    { "id": 11, "name": "Controls", "parent": 10, "components": [ { "type": "CanvasGroup" } ] },
    { "id": 12, "name": "Real", "parent": 11 },
    { "id": 13, "name": "Dummy", "parent": 11, "active": false },
    { "id": 14, "name": "Gas", "parent": 13, "components": [ { "type": "Button" } ] },
    { "id": 15, "name": "Reverse", "parent": 13, "active": false, "components": [ { "type": "Button" } ] },
    { "id": 16, "name": "HandBrake", "parent": 13, "active": false, "components": [ { "type": "Button" } ] },
    { "id": 17, "name": "LeftIndicator", "parent": 13, "active": false, "components": [ { "type": "Button" } ] },
    { "id": 18, "name": "RightIndicator", "parent": 13, "active": false, "components": [ { "type": "Button" } ] },
    { "id": 19, "name": "Horn", "parent": 13, "active": false, "components": [ { "type": "Button" } ] },
    { "id": 39, "name": "DummyNeedle", "parent": 13 },
    { "id": 20, "name": "FuelGauge", "parent": 10, "active": false, "components": [ { "type": "Slider", "fields": {
        "minValue": 0, "maxValue": 1, "value": )" + std::to_string(o.fuel) + R"( } } ] },
    { "id": 21, "name": "LowFuel", "parent": 10, "active": false },
    { "id": 22, "name": "TimerObj", "parent": 10, "active": false },
    { "id": 23, "name": "Timetext", "parent": 22, "components": [ { "type": "Text" } ] },
    { "id": 24, "name": "Coins", "parent": 10, "active": false },
    { "id": 25, "name": "CoinsText", "parent": 24, "components": [ { "type": "Text" } ] },
    { "id": 26, "name": "CrashMeter", "parent": 10, "active": false, "components": [ { "type": "Slider", "fields": {
        "minValue": 0, "maxValue": 100 } } ] },
    { "id": 27, "name": "CrashPercent", "parent": 10, "components": [ { "type": "Text" } ] },
    { "id": 28, "name": "Needle", "parent": 10 },
    { "id": 29, "name": "Markers", "parent": 10, "components": [ { "type": "CanvasGroup" } ] },
    { "id": 30, "name": "ActionButton", "parent": 10, "components": [ { "type": "Button" } ] },
    { "id": 31, "name": "CompletePanel", "parent": 10, "active": false },
    { "id": 32, "name": "Reward", "parent": 31, "components": [ { "type": "Text" } ] },
    { "id": 33, "name": "FailedPanel", "parent": 10, "active": false },
    { "id": 34, "name": "FailedText", "parent": 33, "components": [ { "type": "Text" } ] },
    { "id": 35, "name": "PausePanel", "parent": 10, "active": false },
    { "id": 36, "name": "Hintpanel", "parent": 10, "active": false },
    { "id": 37, "name": "Hinttext", "parent": 10, "components": [ { "type": "Text" } ] },
    { "id": 38, "name": "HintButton", "parent": 10, "components": [ { "type": "Button" } ] },
    { "id": 40, "name": "SkipBG", "parent": 10, "active": false, "components": [ { "type": "Image" } ] },
    { "id": 41, "name": "SkipBox", "parent": 40, "components": [ { "type": "Image" } ] },
    { "id": 42, "name": "Loading", "parent": 10, "active": false },
    { "id": 43, "name": "PhoneButton", "parent": 10, "active": false, "components": [ { "type": "Button", "fields": {
        "onClick": [ { "target": 10, "component": "mobileManager", "method": "MobButtonClick" } ] } } ] },
    { "id": 44, "name": "Phone", "parent": 10, "active": false },
    { "id": 47, "name": "AppMain", "parent": 44 },
    { "id": 45, "name": "Offer", "parent": 47 },
    { "id": 46, "name": "App", "parent": 47, "active": false },
    { "id": 48, "name": "FirstHint", "parent": 10, "active": false },
    { "id": 49, "name": "PhoneHint", "parent": 10, "active": false },
    { "id": 50, "name": "FuelPanel", "parent": 10, "active": false },
    { "id": 51, "name": "NotEnough", "parent": 10, "active": false },
    { "id": 52, "name": "Pump1", "parent": 10 },
    { "id": 53, "name": "Pump2", "parent": 10 },
    { "id": 54, "name": "Boy1", "parent": 10 },
    { "id": 55, "name": "Boy2", "parent": 10 },
    { "id": 56, "name": "Start", "position": [5, 0, 7], "rotation": [0, 90, 0] },
    { "id": 60, "name": ")" + o.levelName + R"(", "components": [ { "type": "Activity", "fields": {
        "PlayerInitPosition": {"ref": 56}, "Cash": )" + std::to_string(o.cash) + R"(, "OnInitDelayTimer": )" +
         std::to_string(o.initDelay) + R"(, "Rides": {"ref": 61} } } ] },
    { "id": 61, "name": "Rides", "parent": 60, "components": [ { "type": "RideTask", "fields": {
        "task": [ )" + rideRefs + R"( ], "ClientDetailTxt": {"ref": 63}, "ClientName": {"ref": 64},
        "ClientImg": {"ref": 65}, "TimePenality": {"ref": 66}, "Crashpenality": {"ref": 67} } } ] },
    { "id": 62, "name": "Client", "parent": 10 },
    { "id": 63, "name": "Detail", "parent": 62, "components": [ { "type": "Text" } ] },
    { "id": 64, "name": "Name", "parent": 62, "components": [ { "type": "Text" } ] },
    { "id": 65, "name": "Picture", "parent": 62, "components": [ { "type": "Image" } ] },
    { "id": 66, "name": "TimePenalty", "parent": 62, "components": [ { "type": "Text" } ] },
    { "id": 67, "name": "CrashPenalty", "parent": 62, "components": [ { "type": "Text" } ] })" +
         rides + R"(
  ] })";
}

void LevelTest::LoadLevel(const LevelOptions& o) {
  // Loads in the default single mode, so a level loaded earlier in the test is replaced.
  LoadJson(LevelJson(o));
  // The first frame lets the components start; before it, what they set up at start cannot be
  // relied on.
  Step(1);
}

// The UI, fuel, phone and dummy controls managers are all components of the HUD object, so they
// share one path. If the object is missing, Get records a test failure and returns null, and the
// test goes on with that null.
UIManager* LevelTest::ui() const { return Get<UIManager>("HUD"); }
FuelManager* LevelTest::fuel() const { return Get<FuelManager>("HUD"); }
Timer* LevelTest::timer() const { return Get<Timer>("Timer"); }
mobileManager* LevelTest::phone() const { return Get<mobileManager>("HUD"); }
DummyControls* LevelTest::dummy() const { return Get<DummyControls>("HUD"); }
ActivityManager* LevelTest::activities() const { return Get<ActivityManager>("ActivityManager"); }
// Follows the manager's current activity instead of looking the level object up, so it shows which
// level was really chosen. The manager is used without a null check, so a level has to be loaded
// before this is called.
Activity* LevelTest::level() const { return activities()->currentActivity.Get(); }

// Reads the object's own flag and takes no account of its parents. HUD/SkipBG/SkipBox, for one,
// reads as active in a newly loaded scene although SkipBG above it is off.
bool LevelTest::Active(const std::string& path) const {
  engine::GameObject* go = Find(path);
  EXPECT_NE(go, nullptr) << "no object at " << path;
  // A missing object has already been recorded as a failure; returning false then keeps the test
  // from crashing on a null pointer.
  return go && go->activeSelf();
}

// True only if the button exists and Press reports success. An object without a Button gives false
// and records no failure of its own, so callers should check the result where the click matters.
bool LevelTest::Click(const std::string& path) const {
  auto* b = Get<engine::Button>(path);
  return b && b->Press();
}

// Reads the stored balance and not the text on the screen. A balance that was never saved also
// reads as 0.
int LevelTest::Coins() const { return eng->prefs().GetInt("coins", 0); }

// Returns the volumes in the order in which the plays were recorded, so a test can check how
// often, how loud and in what order an object sounded. In this scene the UI and fuel managers play
// through HUD, and crash detection through Rikshaw.
std::vector<float> LevelTest::PlayedOn(const std::string& object) const {
  std::vector<float> out;
  // Without an audio module the list stays empty, which looks the same as silence.
  if (auto* audio = eng->FindModule<engine::AudioSystem>())
    for (const engine::PlayRecord& r : audio->played())
      if (r.object == object) out.push_back(r.volume);
  return out;
}

}  // namespace testing_support
