/*
 * Plays a two-second cutscene timeline against a small scene and checks what its tracks do to the
 * scene's objects, then feeds broken timeline files to the loader. Control runs from a test
 * through Load, which builds the scene and sets the director and brain pointers, to Play and then
 * Step, which moves the timeline on by 0.125 s a frame. The tests read the result from the scene
 * itself: transforms, active flags, the live camera, the animator's state. Signals travel from the
 * marker through the SignalReceiver's reactions to SignalLog, which appends to a global list that
 * the fixture empties before each test. Load must come before the pointers are used.
 */
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/camera/virtual_camera_brain.h"
#include "platform/core/type_builder.h"
#include "platform/timeline/playable_director.h"
#include "platform/timeline/signal_receiver.h"
#include "platform/timeline/timeline_system.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Outlives any one scene, so it is emptied in Director::SetUp. A test that loads the scene a
// second time has to clear it itself, or the signals of the first run, such as the "Start" at time
// 0, stay in the counts.
std::vector<std::string> g_signals;

// Records what the cutscene's signals reach.
class SignalLog : public Behaviour {
 public:
  // The scene refers to this component by its type name and to Hit by the op name given in
  // Describe. Renaming either one means changing the reactions in Load too.
  RK_COMPONENT(SignalLog, Behaviour)
  void Hit(std::string s) { g_signals.push_back(s); }
};
RK_REGISTER(SignalLog)
void SignalLog::Describe(TypeBuilder<SignalLog>& b) { b.Op("Hit", &SignalLog::Hit); }

// Keys may carry a position, a rotation or both, and the two are interpolated apart from each
// other. Position runs from key 0 to key 1 and then holds, while rotation runs from key 0 to key 2
// straight past the middle key. At t = 1 the Mover is therefore at z = 10 but has turned only 45
// of its 90 degrees. The clip edges and markers fall on multiples of 0.125 s, the frame length the
// fixture sets.
constexpr const char* kTimeline = R"({ "duration": 2,
  "tracks": [
    { "name": "Prop", "type": "Activation", "clips": [ { "start": 0.5, "end": 1.5 } ], "postPlayback": "Active" },
    { "name": "Mover", "type": "Transform", "keys": [ { "time": 0, "position": [0, 0, 0], "rotation": [0, 0, 0] },
                                                   { "time": 1, "position": [0, 0, 10] },
                                                   { "time": 2, "rotation": [0, 90, 0] } ] },
    { "name": "Shots", "type": "Camera", "clips": [ { "start": 1, "end": 2, "camera": "Close" } ] },
    { "name": "Actor", "type": "Animation", "clips": [ { "start": 0.25, "end": 2, "state": "Walk" } ] },
    { "name": "Marks", "type": "Signal", "markers": [ { "time": 0, "signal": "Start" }, { "time": 1, "signal": "Mid" },
                                                    { "time": 2, "signal": "End" } ] } ] })";

// With no transitions and no parameters the animator cannot leave Idle by itself, so seeing Walk
// proves that the timeline's clip put it there.
constexpr const char* kController = R"({"parameters": [], "defaultState": "Idle",
  "states": [{"name": "Idle"}, {"name": "Walk"}], "transitions": []})";

// Fixture for the playback tests. Load is separate from SetUp so that a test can add director
// fields first, or build a scene of its own; until then both pointers are null.
class Director : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_signals.clear();
    dt = 0.125;  // exact in binary, so clip edges fall on frames
    // Both files must exist before Load, as the scene's "./" asset references are resolved while
    // it loads.
    WriteFile("cut.timeline.json", kTimeline);
    WriteFile("rig.animator.json", kController);
  }

  // The cutscene scene; `director` adds fields to the PlayableDirector.
  void Load(const std::string& director = "") {
    // The added text lands inside the director's "fields", right behind the "references" array, so
    // it must begin with a comma and must not close the object. Tracks find their objects through
    // "bindings" by track name, whereas the camera named inside a clip is looked up in
    // "references". The Prop starts inactive and the Mover at (5, 5, 5), so a track that has been
    // applied is told apart from one that has not.
    LoadJson(R"({"scene": "T", "objects": [
      { "id": 1, "name": "Cutscene", "components": [
          { "type": "PlayableDirector", "fields": { "playableAsset": {"asset": "./cut.timeline.json"},
              "bindings": [ {"stream": "Prop", "target": {"ref": 2}}, {"stream": "Mover", "target": {"ref": 3}},
                            {"stream": "Shots", "target": {"ref": 4}}, {"stream": "Actor", "target": {"ref": 7}} ],
              "references": [ {"name": "Close", "target": {"ref": 6}} ] )" + director + R"( } },
          { "type": "SignalReceiver", "fields": { "reactions": [
              { "signal": "Start", "calls": [ {"target": 8, "component": "SignalLog", "method": "Hit", "arg": "Start"} ] },
              { "signal": "Mid", "calls": [ {"target": 8, "component": "SignalLog", "method": "Hit", "arg": "Mid"} ] },
              { "signal": "End", "calls": [ {"target": 8, "component": "SignalLog", "method": "Hit", "arg": "End"} ] } ] } } ] },
      { "id": 2, "name": "Prop", "active": false },
      { "id": 3, "name": "Mover", "position": [5, 5, 5] },
      { "id": 4, "name": "Brain", "components": [ { "type": "Camera" },
          { "type": "VirtualCameraBrain", "fields": { "defaultBlend": { "style": "Cut" } } } ] },
      { "id": 5, "name": "Wide", "position": [0, 10, 0], "components": [ { "type": "VirtualCamera", "fields": { "priority": 10 } } ] },
      { "id": 6, "name": "Close", "position": [0, 1, -2], "components": [ { "type": "VirtualCamera", "fields": { "priority": 0 } } ] },
      { "id": 7, "name": "Actor", "components": [ { "type": "Animator", "fields": { "controller": {"asset": "./rig.animator.json"} } } ] },
      { "id": 8, "name": "Log", "components": [ { "type": "SignalLog" } ] } ] })");
    // These point into the scene just loaded. Calling Load again replaces them, and pointers kept
    // from before must not be used.
    d = Get<PlayableDirector>("Cutscene");
    brain = Get<VirtualCameraBrain>("Brain");
    // Gives the brain one update before a test calls Play, so that a camera has been chosen by
    // priority when the timeline takes over.
    Step();
  }

  float MoverZ() { return Find("Mover")->transform().position().z; }
  // Gives "none" when the brain has no camera, so a failed check prints a readable name and
  // nothing null is dereferenced.
  std::string Live() { return brain->activeCamera() ? brain->activeCamera()->name() : "none"; }
  int Count(const std::string& s) { return static_cast<int>(std::count(g_signals.begin(), g_signals.end(), s)); }

  PlayableDirector* d = nullptr;
  VirtualCameraBrain* brain = nullptr;
};

// There is no Step between Play and the checks, so all of this must come from the evaluation that
// Play itself makes. The Mover stood at z = 5, so reading 0 means its first key was applied, and
// the marker at time 0 has already fired.
TEST_F(Director, Play_EvaluatesTimeZeroAtOnce) {
  Load();
  d->Play();
  EXPECT_EQ(d->state(), PlayState::Playing);
  EXPECT_DOUBLE_EQ(d->time(), 0);
  EXPECT_FLOAT_EQ(MoverZ(), 0) << "the first key applies on Play, not a frame later";
  EXPECT_FALSE(Find("Prop")->activeSelf()) << "the activation clip starts at 0.5";
  EXPECT_EQ(g_signals, std::vector<std::string>{"Start"});
  EXPECT_DOUBLE_EQ(d->duration(), 2);
}

// One row of expectations for the whole scene at a single moment, so that tracks are also checked
// while the others run beside them.
struct FrameCase {
  const char* name;
  int frames;  // of 0.125 s after Play
  bool propActive;
  float moverZ;
  // In degrees, growing by 45 a second over the full two seconds, which is 5.625 per frame.
  float moverYaw;
  const char* live;
  const char* state;
};

class DirectorFrames : public Director, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(DirectorFrames, TracksFollowTheTime) {
  const FrameCase& c = GetParam();
  Load();
  d->Play();
  Step(c.frames);
  // An exact comparison holds although the director adds up frame times, because multiples of
  // 0.125 this small carry no rounding error.
  EXPECT_DOUBLE_EQ(d->time(), c.frames * 0.125);
  EXPECT_EQ(Find("Prop")->activeSelf(), c.propActive);
  EXPECT_NEAR(MoverZ(), c.moverZ, 1e-4);
  EXPECT_NEAR(Find("Mover")->transform().eulerAngles().y, c.moverYaw, 1e-3);
  EXPECT_EQ(Live(), c.live);
  EXPECT_EQ(Get<Animator>("Actor")->currentStateName(), c.state);
}

// Rows sit on the edges of clips. Frame 2 is t = 0.25, where the Walk clip starts, and frame 4 is
// t = 0.5, where the Prop turns on: a start belongs to its clip. Frame 12 is t = 1.5, the end of
// the Prop's clip, and it is off again: this end does not. At frame 15, t = 1.875, position still
// holds at 10 and yaw is 1.875 * 45 = 84.375.
INSTANTIATE_TEST_SUITE_P(
    Table, DirectorFrames,
    ::testing::Values(FrameCase{"BeforeTheClips", 1, false, 1.25f, 5.625f, "Wide", "Idle"},
                      FrameCase{"AnimationClipEntered", 2, false, 2.5f, 11.25f, "Wide", "Walk"},
                      FrameCase{"ActivationClipStart", 4, true, 5, 22.5f, "Wide", "Walk"},
                      FrameCase{"PositionHeldAfterItsLastKey", 8, true, 10, 45, "Close", "Walk"},
                      FrameCase{"ActivationClipEndIsExclusive", 12, false, 10, 67.5f, "Close", "Walk"},
                      FrameCase{"LastFrameBeforeTheEnd", 15, false, 10, 84.375f, "Close", "Walk"}),
    [](const auto& info) { return info.param.name; });

// Close has priority 0 against 10 for Wide, so only the clip can make it live. Seven frames reach
// 0.875, one frame short of the clip.
TEST_F(Director, CameraClip_LiveAboveEveryPriorityOnlyInsideTheClip) {
  Load();
  d->Play();
  Step(7);
  EXPECT_EQ(Live(), "Wide");
  Step(1);  // t = 1: the clip starts
  EXPECT_EQ(Live(), "Close") << "priority 0 is live while the clip runs";
  EXPECT_FALSE(brain->isBlending()) << "the brain blends with its default blend: a cut here";
}

// The scene sets no extrapolation mode here, and the director then stops at its duration: it fires
// the marker that sits exactly on the end, applies post-playback, and goes back to time 0.
TEST_F(Director, EndWithNone_FiresTheEndMarkerThenStops) {
  Load();
  d->Play();
  Step(16);  // reaches 2.0
  EXPECT_EQ(g_signals, (std::vector<std::string>{"Start", "Mid", "End"}));
  // A stopped director reports Paused; the time of 0 checked next is what shows that it stopped
  // and did not merely pause at the end.
  EXPECT_EQ(d->state(), PlayState::Paused);
  EXPECT_DOUBLE_EQ(d->time(), 0);
  // The Prop's own clip ended at 1.5 and switched it off, so being active now can only come from
  // the post-playback setting.
  EXPECT_TRUE(Find("Prop")->activeSelf()) << "post-playback Active applies at the stop";
  // Going back to time 0 must not evaluate the tracks again, or the first key would pull the Mover
  // back to z = 0.
  EXPECT_NEAR(MoverZ(), 10, 1e-4) << "transforms stay where the end left them";
  Step();  // the brain's next update
  EXPECT_EQ(Live(), "Wide") << "the camera clip is released at the stop";
  Step(4);
  EXPECT_EQ(Count("Start"), 1) << "a stopped director fires nothing more";
}

// Twenty frames are 2.5 s, half a second past the end. The time stays clamped at 2 while the
// director goes on Playing and evaluating.
TEST_F(Director, EndWithHold_KeepsTheLastFrame) {
  Load(R"(, "extrapolationMode": "Hold")");
  d->Play();
  Step(20);
  EXPECT_EQ(d->state(), PlayState::Playing);
  EXPECT_DOUBLE_EQ(d->time(), 2);
  EXPECT_EQ(Count("End"), 1) << "the end marker fires once, not every held frame";
  EXPECT_NEAR(Find("Mover")->transform().eulerAngles().y, 90, 1e-3);
  // Unlike the activation clip that ends at 1.5 inside the timeline, this clip ends at the
  // duration itself, where no later time exists to release it.
  EXPECT_EQ(Live(), "Close") << "a clip reaching the end holds there";
}

// Setting the time fires nothing by itself; the next frame plays from the new time onwards, with
// that time included. From 1.5 the frame covers 1.5 to 1.625, so Mid at 1.0 is missed. From 1.0 it
// covers 1.0 to 1.125, so Mid fires once.
TEST_F(Director, SettingTime_JumpsOverMarkersButPlaysThroughTheLandingPoint) {
  Load();
  d->Play();
  d->setTime(1.5);
  Step();
  EXPECT_EQ(Count("Mid"), 0) << "Mid at 1.0 was jumped over";
  // Starts over with a fresh scene and director. The signal list is global and has to be cleared
  // by hand.
  Load();
  g_signals.clear();
  d->Play();
  d->setTime(1.0);
  Step();
  EXPECT_EQ(Count("Mid"), 1) << "a marker at the landing point is played through";
}

// The jump goes from 0.375 to 1.9 and the next frame would reach 2.025, past the end. The end must
// be noticed when it is overstepped, not only when it is met exactly.
TEST_F(Director, SkipToNearTheEnd_StillRunsTheEnd) {
  Load();
  d->Play();
  Step(3);
  d->setTime(d->duration() - 0.1);
  Step();
  EXPECT_EQ(Count("End"), 1);
  EXPECT_EQ(Count("Mid"), 0);
  EXPECT_EQ(d->state(), PlayState::Paused);
}

// The expected time is the one after four frames with the time scale at 0.
struct TimeModeCase {
  const char* name;
  const char* mode;
  double expectTime;
};

class DirectorTimeMode : public Director, public ::testing::WithParamInterface<TimeModeCase> {};

// The four frames make 4 * 0.125 = 0.5 s of unscaled time and no game time at all. The mode string
// ends at its closing quote, since Load adds the rest of the object.
TEST_P(DirectorTimeMode, FrozenGame_OnlyUnscaledAdvances) {
  Load(std::string(R"(, "timeUpdateMode": ")") + GetParam().mode + "\"");
  d->Play();
  eng->setTimeScale(0);
  Step(4);
  EXPECT_DOUBLE_EQ(d->time(), GetParam().expectTime);
}

INSTANTIATE_TEST_SUITE_P(Table, DirectorTimeMode,
                         ::testing::Values(TimeModeCase{"GameTime", "GameTime", 0},
                                           TimeModeCase{"Unscaled", "UnscaledGameTime", 0.5}),
                         [](const auto& info) { return info.param.name; });

// Ten frames reach 1.25, inside the camera clip. State and time are read with no Step in between,
// so the stop must happen within SetActive. The camera needs one more frame, because the brain
// picks its camera in its own update. The End marker lies ahead and must not fire.
TEST_F(Director, DisablingTheObject_StopsAndAppliesPostPlayback) {
  Load();
  d->Play();
  Step(10);
  ASSERT_EQ(Live(), "Close");
  Find("Cutscene")->SetActive(false);
  EXPECT_EQ(d->state(), PlayState::Paused);
  EXPECT_DOUBLE_EQ(d->time(), 0);
  EXPECT_TRUE(Find("Prop")->activeSelf());
  Step();
  EXPECT_EQ(Live(), "Wide");
  EXPECT_EQ(Count("End"), 0);
}

TEST_F(Director, SignalThatDeactivatesTheDirector_EndsCleanly) {
  Load();
  // The cutscene's own end hook switches its object off, as cutscenes end.
  auto* r = Get<SignalReceiver>("Cutscene");
  // Builds in code what the loader makes from a "calls" entry: a target, its type, the op to run
  // and a fixed argument.
  HookList::Call off;
  off.target = Find("Cutscene")->handle();
  off.type = TypeOf<GameObject>();
  // Taken by position, so this depends on the op that sets the active flag being the first one
  // GameObject describes. The check of activeSelf below would fail if that order changed.
  off.op = &off.type->ops[0];
  off.hasArg = true;
  off.arg = false;
  r->reactions[1].calls.AddCall(off);  // on "Mid"
  d->Play();
  // Frame 8 is t = 1, so the director gets disabled by a signal while it is still handling that
  // same frame. It must stop once, without firing Mid again or leaving itself in the system's list
  // of playing directors.
  Step(8);
  EXPECT_FALSE(Find("Cutscene")->activeSelf());
  EXPECT_EQ(d->state(), PlayState::Paused);
  EXPECT_EQ(Count("Mid"), 1);
  Step(10);
  EXPECT_EQ(Count("End"), 0);
  EXPECT_EQ(eng->Module<TimelineSystem>().playing(), 0u);
}

// Four frames bring the old Mover to z = 5. From then on the track drives the new object, which
// reaches 10 at t = 1, while the old one is neither moved on nor put back.
TEST_F(Director, Rebinding_MovesTheNewTargetFromTheNextEvaluation) {
  Load();
  d->Play();
  Step(4);
  GameObject* other = GameObject::Create("Other");
  d->SetGenericBinding("Mover", other);
  Step(4);  // t = 1
  EXPECT_NEAR(other->transform().position().z, 10, 1e-4);
  EXPECT_NEAR(MoverZ(), 5, 1e-4) << "the old target stays where it was left";
  EXPECT_EQ(d->GetGenericBinding("Mover"), other);
}

// Does not use Load: the asset is written inside the scene, without a timeline file, and there is
// no camera, so `brain` stays null here.
TEST_F(Director, PlayOnAwakeAndInPlaceAsset) {
  LoadJson(R"({"scene": "T", "objects": [
    { "id": 1, "name": "Cutscene", "components": [ { "type": "PlayableDirector", "fields": { "playOnAwake": true,
        "playableAsset": { "new": "TimelineAsset", "fields": { "duration": 1, "tracks": [
            { "name": "Mover", "type": "Transform", "keys": [ { "time": 0, "position": [0, 0, 0] }, { "time": 1, "position": [4, 0, 0] } ] } ] } },
        "bindings": [ {"stream": "Mover", "target": {"ref": 2}} ] } } ] },
    { "id": 2, "name": "Mover" } ] })");
  d = Get<PlayableDirector>("Cutscene");
  // Already Playing before any Step, so loading the scene is enough to start it. Four frames later
  // t = 0.5, halfway from x = 0 to x = 4.
  EXPECT_EQ(d->state(), PlayState::Playing);
  Step(4);
  EXPECT_NEAR(Find("Mover")->transform().position().x, 2, 1e-4);
}

struct BadTimeline {
  const char* name;
  const char* json;
  const char* error;  // part of the load error
};

// Derives from EngineTest directly, as these scenes never get as far as playing.
class TimelineFiles : public EngineTest, public ::testing::WithParamInterface<BadTimeline> {};

// A bad timeline has to fail the load of the scene that uses it, and the message must name the
// file and the mistake.
TEST_P(TimelineFiles, BadFile_FailsTheSceneNamingFileAndTrack) {
  WriteFile("bad.timeline.json", GetParam().json);
  try {
    LoadJson(R"({"scene": "T", "objects": [{ "id": 1, "name": "Cutscene", "components": [
      { "type": "PlayableDirector", "fields": { "playableAsset": {"asset": "./bad.timeline.json"} } } ] }]})");
    // Reached only if nothing was thrown. FAIL returns from the test, so the handler below does
    // not see it.
    FAIL() << "the scene loaded";
  } catch (const LoadError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("bad.timeline.json"), std::string::npos) << what;
    EXPECT_NE(what.find(GetParam().error), std::string::npos) << what;
  }
}

// Each fragment is only the part of the message that matters, so the wording around it may change.
// Keys and clips are counted from 0: "key 1" is the second key, at 0.5 after one at 1. The row for
// text that is not JSON asks only for the file name and leaves the parser's wording open.
INSTANTIATE_TEST_SUITE_P(
    Table, TimelineFiles,
    ::testing::Values(
        BadTimeline{"NoDuration", R"({"tracks": []})", "missing \"duration\""},
        BadTimeline{"NegativeDuration", R"({"duration": -1, "tracks": []})", "invalid duration"},
        BadTimeline{"UnknownTrackType", R"({"duration": 1, "tracks": [{"name": "A", "type": "Wobble"}]})",
                    "unknown enumerator \"Wobble\""},
        BadTimeline{"TrackWithoutName", R"({"duration": 1, "tracks": [{"type": "Signal"}]})", "without a \"name\""},
        BadTimeline{"UnknownField", R"({"duration": 1, "tracks": [{"name": "A", "type": "Signal", "speed": 2}]})",
                    "unknown field \"speed\""},
        BadTimeline{"KeysOutOfOrder", R"({"duration": 1, "tracks": [{"name": "Player", "type": "Transform",
            "keys": [{"time": 1, "position": [0, 0, 0]}, {"time": 0.5, "position": [1, 0, 0]}]}]})",
                    "track \"Player\": key 1 comes before"},
        BadTimeline{"ClipEndsBeforeItStarts", R"({"duration": 1, "tracks": [{"name": "AI", "type": "Activation",
            "clips": [{"start": 0.8, "end": 0.2}]}]})", "track \"AI\": clip 0 runs from"},
        BadTimeline{"AnimationClipWithoutState", R"({"duration": 1, "tracks": [{"name": "driver", "type": "Animation",
            "clips": [{"start": 0, "end": 1}]}]})", "clip 0 has no \"state\""},
        BadTimeline{"CameraClipWithoutCamera", R"({"duration": 1, "tracks": [{"name": "Camera", "type": "Camera",
            "clips": [{"start": 0, "end": 1}]}]})", "clip 0 has no \"camera\""},
        BadTimeline{"MarkersOnAnActivationTrack", R"({"duration": 1, "tracks": [{"name": "AI", "type": "Activation",
            "markers": [{"time": 0, "signal": "X"}]}]})", "only Signal tracks have markers"},
        BadTimeline{"NotJson", R"({"duration": 1,)", "bad.timeline.json"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
