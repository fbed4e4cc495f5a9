/*
 * Plays the pick-up and drop-off cutscenes in the story scene and checks what is bound to their
 * tracks, how the game is switched into cutscene mode and back, and how skipping behaves.
 * PassengersManager's indexer chooses the passenger, PlayerManager binds the tracks and starts the
 * director, and TimelineManager handles the mode switch and the skip buttons. The indexer must
 * therefore be set before PlayerManager is called. The last tests cover the standard tracks bound
 * by TimelineController and rebinding by track name.
 */
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "driving/ui_manager.h"
#include "missions/passengers_manager.h"
#include "platform/animation/animator.h"
#include "platform/camera/virtual_camera_brain.h"
#include "platform/ik/grounder_ik.h"
#include "platform/ik/look_at_ik.h"
#include "platform/persist/prefs_store.h"
#include "platform/timeline/playable_director.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "story/controller_input_manager.h"
#include "story/playable_target_change.h"
#include "story/player_manager.h"
#include "story/timeline_controller.h"
#include "story/timeline_event_sender.h"
#include "story/timeline_manager.h"
#include "support/story_fixture.h"

using namespace engine;
using testing_support::StoryTest;

namespace {

class Cutscenes : public StoryTest {
 protected:
  // The on-foot model, wherever the cutscene has put it.
  GameObject* Model() const {
    // This path works only while the model hangs under the rig. A playing cutscene takes it out of
    // the rig, and then it is found by its bare name.
    GameObject* m = Find("Player/Model");
    return m ? m : Find("Model");
  }
  void PickUp(int passenger) {
    Get<PassengersManager>("PassengersManager")->indexer = passenger;
    PlayerManager::instance->PickTimelineDir();
  }
  // Steps until the cutscene object is switched off; the frames run.
  int RunToEnd(const std::string& cutscene) {
    // The result is a frame count, and 400 means the cutscene was still active at the limit.
    // Callers check for less than 400 for that reason.
    return StepUntil(400, [&] { return !Active(cutscene); });
  }
};

TEST_F(Cutscenes, PickUp_BindsTheRideAndSwitchesIntoCutsceneMode) {
  LoadStory();
  PickUp(1);
  PlayableDirector* d = Pickup();
  // The pick-up binds the vehicle to the track called Player, while TimelineController below binds
  // the on-foot model's animator to a track of that name.
  EXPECT_EQ(d->GetGenericBinding("Player"), Find("Rikshaw"));
  EXPECT_EQ(d->GetGenericBinding("Camera"), Brain());
  EXPECT_EQ(d->GetGenericBinding("AI"), Find("Passenger1"));
  EXPECT_EQ(d->GetGenericBinding("Event"), Get<TimelineEventSender>("EventSender")) << "found though it is switched off";
  EXPECT_TRUE(Active("Passenger1")) << "the passenger comes out before the cutscene plays";
  EXPECT_FALSE(Active("Passenger0"));
  EXPECT_TRUE(log->Contains("1"));
  EXPECT_TRUE(log->Contains("EventSender (TimelineEventSender)"));

  EXPECT_EQ(d->state(), PlayState::Playing);
  EXPECT_TRUE(Timelines()->IsTimelinePlaying);
  EXPECT_TRUE(Hud()->isFocus) << "the HUD hides";
  EXPECT_FALSE(Get<CanvasGroup>("HUD/Controls")->interactable);
  EXPECT_FALSE(Get<ControllerInputManager>("Player")->CanControl);
  EXPECT_EQ(Brain()->updateMethod, BrainUpdateMethod::SmartUpdate);
  // Both IK components go off for the cutscene, as they would otherwise keep adjusting a pose that
  // the timeline sets.
  EXPECT_FALSE(Model()->GetComponent<LookAtIK>()->enabled());
  EXPECT_FALSE(Get<GrounderIK>("Player/Feet")->enabled());
  EXPECT_EQ(Get<Animator>("Player")->runtimeAnimatorController(), nullptr) << "the timeline drives the model";
  EXPECT_EQ(Model()->transform().parent(), nullptr) << "the model leaves the rig";
  EXPECT_TRUE(Active("Pickup/Cameras"));
  EXPECT_TRUE(Active("HUD/Skip"));
  EXPECT_TRUE(Active("HUD/SkipFullscreen"));
  // The brain picks its live camera as frames run, so the shot is checked only after a step.
  Step();
  EXPECT_EQ(Live(), "Shot");
}

TEST_F(Cutscenes, End_RestoresTheGameAndPutsTheModelBackWhereTheCutsceneLeftIt) {
  LoadStory();
  PickUp(0);
  Step(10);
  // The position is set while the model is out of the rig, so these are world coordinates. The x
  // of 4 is checked on the rig during the cutscene and the z of 6 after it.
  Model()->transform().setPosition({4, 0, 6});  // where the timeline has walked it
  Step();
  EXPECT_NEAR(Find("Player")->transform().position().x, 4, 1e-4) << "the rig follows the model during the cutscene";
  ASSERT_LT(RunToEnd("Pickup"), 400);
  EXPECT_FALSE(Timelines()->IsTimelinePlaying);
  EXPECT_FALSE(Hud()->isFocus);
  EXPECT_TRUE(Get<ControllerInputManager>("Player")->CanControl);
  EXPECT_EQ(Brain()->updateMethod, BrainUpdateMethod::FixedUpdate);
  EXPECT_TRUE(Model()->GetComponent<LookAtIK>()->enabled());
  EXPECT_TRUE(Get<GrounderIK>("Player/Feet")->enabled());
  EXPECT_NE(Get<Animator>("Player")->runtimeAnimatorController(), nullptr);
  EXPECT_EQ(Model()->transform().parent(), &Find("Player")->transform());
  EXPECT_NEAR(Find("Player")->transform().position().z, 6, 1e-4);
  // The rig itself has moved to the model's place, so the model returns under it with no offset
  // left over.
  EXPECT_NEAR(Model()->transform().localPosition().Magnitude(), 0, 1e-4);
  EXPECT_FALSE(Active("Pickup/Cameras"));
  EXPECT_FALSE(Active("HUD/Skip"));
  EXPECT_FALSE(Active("HUD/SkipFullscreen"));
  Step(3);
  EXPECT_EQ(Live(), "none") << "back to the chase camera";
}

TEST_F(Cutscenes, Skip_LandsJustBeforeTheEndAndTheEndStillRuns) {
  LoadStory();
  PickUp(0);
  Step(5);
  ASSERT_TRUE(Click("HUD/SkipFullscreen"));
  // The pick-up lasts 2 s, so the skip lands at 1.9 and the end signal at 1.95 is still ahead.
  // Landing later than the signal would risk passing over the code that restores the game.
  EXPECT_DOUBLE_EQ(Pickup()->time(), Pickup()->duration() - 0.1);
  EXPECT_LT(RunToEnd("Pickup"), 10) << "the end signal at duration - 0.05 is played through";
  EXPECT_FALSE(Timelines()->IsTimelinePlaying);
}

TEST_F(Cutscenes, TwoCutscenesInARow_EachButtonSkipsOnlyTheLastOne) {
  LoadStory();
  PickUp(0);
  ASSERT_LT(RunToEnd("Pickup"), 400);
  Get<PassengersManager>("PassengersManager")->indexer = 0;
  PlayerManager::instance->DropTimelineDir();
  PickUp(0);  // a second cutscene while the first runs
  // One listener after three plays shows that each play replaces the one before. If they piled up,
  // a single click would also skip the drop-off that is still running.
  for (const char* b : {"HUD/Skip", "HUD/SkipFullscreen"})
    EXPECT_EQ(Get<Button>(b)->onClick.listenerCount(), 1u) << b;
  Step(3);
  // Read just before the click, with no frame in between, so any change in the drop-off's time
  // could come only from the skip.
  double dropTime = Dropoff()->time();
  ASSERT_TRUE(Click("HUD/Skip"));
  EXPECT_DOUBLE_EQ(Pickup()->time(), 1.9);
  EXPECT_DOUBLE_EQ(Dropoff()->time(), dropTime) << "the drop-off is not the one skipped";
}

TEST_F(Cutscenes, DropOff_BindsWithoutSwitchingThePassengerOnAndNotSkippableHidesSkipping) {
  LoadStory();
  Get<PassengersManager>("PassengersManager")->indexer = 2;
  // This call only binds the tracks. The cutscene object goes active with DropTimelineDir() below.
  ASSERT_TRUE(PlayerManager::instance->PlayersetDrop());
  EXPECT_FALSE(Active("Passenger2")) << "only the pick-up switches the passenger on";
  EXPECT_EQ(Dropoff()->GetGenericBinding("AI"), Find("Passenger2"));
  PlayerManager::instance->DropTimelineDir();
  EXPECT_TRUE(Active("Dropoff"));
  EXPECT_FALSE(Active("HUD/Skip"));
  EXPECT_FALSE(Active("HUD/SkipFullscreen"));
}

TEST_F(Cutscenes, NothingPlayedYet_SwitchingAndSkippingWarnInsteadOfThrowing) {
  LoadStory();
  Timelines()->SkipCutscene();
  EXPECT_TRUE(log->Contains("TimelineManager: no cutscene to skip"));
  // The switch is thrown with no current director, so the part that needs one is replaced by a
  // warning while the HUD still hides.
  Timelines()->isTimeLine(true);
  EXPECT_TRUE(log->Contains("TimelineManager: cutscene mode switched before any cutscene was played"));
  EXPECT_TRUE(Hud()->isFocus) << "the rest of the switch still happens";
  for (const std::string& t : log->texts()) EXPECT_EQ(t.find("Exception"), std::string::npos) << t;
}

TEST_F(Cutscenes, SkipOfAShortCutscene_StopsAtZero) {
  // The cutscene is 0.05 s long, so the usual landing point would be 0.05 - 0.1 = -0.05. The skip
  // has to hold it at zero.
  LoadStory(R"(, { "id": 60, "name": "Blink", "active": false, "components": [ { "type": "PlayableDirector", "fields": {
      "playableAsset": { "new": "TimelineAsset", "fields": { "duration": 0.05, "tracks": [] } } } } ] })");
  Timelines()->PlayFromTimelines(Get<PlayableDirector>("Blink"));
  Timelines()->SkipCutscene();
  EXPECT_DOUBLE_EQ(Get<PlayableDirector>("Blink")->time(), 0);
}

TEST_F(Cutscenes, SecondRide_FindsTheSenderAfterItSwitchedItselfOff) {
  LoadStory();
  PickUp(0);
  RunSeconds(0.6);
  EXPECT_TRUE(Active("EventSender")) << "the Event track switched it on";
  ASSERT_LT(RunToEnd("Pickup"), 400);
  // Long enough for the sender to switch itself off again, so the second pick-up has to find it
  // while it is inactive.
  RunSeconds(4.5);
  EXPECT_FALSE(Active("EventSender"));
  PickUp(1);
  EXPECT_EQ(Pickup()->GetGenericBinding("Event"), Get<TimelineEventSender>("EventSender"));
}

TEST_F(Cutscenes, PassengerIndexOffTheTable_NamesItAndPlaysNothing) {
  LoadStory();
  // The story has passengers 0 to 2, so 3 is the first index off the end. The empty AI binding
  // below shows that the index is refused before that track is bound.
  PickUp(3);
  EXPECT_TRUE(log->Contains("PlayerManager: passenger 3 is outside the 3 there are"));
  EXPECT_FALSE(Active("Pickup"));
  EXPECT_EQ(Pickup()->GetGenericBinding("AI"), nullptr);
  EXPECT_FALSE(Timelines()->IsTimelinePlaying);
}

TEST_F(Cutscenes, DropOffWithoutSetPlayer_KeepsThePreviousBindings) {
  LoadStory();
  Get<PassengersManager>("PassengersManager")->indexer = 1;
  PlayerManager::instance->DropTimelineDir();
  ASSERT_LT(RunToEnd("Dropoff"), 400);
  // With SetPlayer off the drop-off plays without binding anew, so the indexer's change to 2 has
  // no effect and passenger 1 from the first play stays bound.
  PlayerManager::instance->SetPlayer = false;
  Get<PassengersManager>("PassengersManager")->indexer = 2;
  PlayerManager::instance->DropTimelineDir();
  EXPECT_EQ(Dropoff()->GetGenericBinding("AI"), Find("Passenger1"));
}

struct DriverCase {
  const char* name;
  int driver;
  const char* model;
};

class DriverTrack : public Cutscenes, public ::testing::WithParamInterface<DriverCase> {};

// The refuel cutscene's way: the standard tracks bound, then played.
TEST_P(DriverTrack, PlayerSet_BindsTheStandardTracks) {
  // Stored before the scene loads, so it is in place for anything that reads the preference at
  // start-up.
  eng->prefs().SetInt("Driver", GetParam().driver);
  LoadStory(R"(, { "id": 61, "name": "Refuel", "components": [ { "type": "TimelineController", "fields": {
      "playableDirector": {"ref": 40} } } ] })");
  Step();
  Get<TimelineController>("Refuel")->Play();
  PlayableDirector* d = Dropoff();
  EXPECT_EQ(d->GetGenericBinding("driver"), Find(std::string("Rikshaw/") + GetParam().model));
  // Here the binding is the Animator component, while the driver track above takes the whole
  // object.
  EXPECT_EQ(d->GetGenericBinding("Player"), Model()->GetComponent<Animator>());
  EXPECT_EQ(d->GetGenericBinding("Camera"), Brain());
  EXPECT_EQ(d->state(), PlayState::Playing);
}

// Only the value 1 selects the male driver. The rows for 2 and -1 pin down that out-of-range
// values fall to the female one.
INSTANTIATE_TEST_SUITE_P(Table, DriverTrack,
                         ::testing::Values(DriverCase{"Female", 0, "DriverFemale"}, DriverCase{"Male", 1, "DriverMale"},
                                           DriverCase{"OtherValuesAreFemale", 2, "DriverFemale"},
                                           DriverCase{"NegativeIsFemale", -1, "DriverFemale"}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Cutscenes, PlayableTargetChange_RebindsByNameLaterPartnerWins) {
  // Names and animators are paired by position. "driver" comes first and third, so it is bound to
  // object 23 and then again to 24, and the later one stays. Short has two names but one animator,
  // so its second name has no partner.
  LoadStory(R"(, { "id": 62, "name": "Swap", "components": [ { "type": "PlayableTargetChange", "fields": {
      "Playables": {"ref": 30}, "ChangeTargetNames": ["driver", "Camera", "driver"],
      "AnimatorOfReplaceThings": [ {"ref": 23}, {"ref": 3}, {"ref": 24} ] } } ] },
    { "id": 63, "name": "Short", "components": [ { "type": "PlayableTargetChange", "fields": {
      "Playables": {"ref": 40}, "ChangeTargetNames": ["driver", "Player"], "AnimatorOfReplaceThings": [ {"ref": 23} ] } } ] })");
  Get<PlayableTargetChange>("Swap")->ChangePlayableTargets();
  EXPECT_EQ(Pickup()->GetGenericBinding("driver"), Get<Animator>("Rikshaw/DriverMale"));
  EXPECT_EQ(Pickup()->GetGenericBinding("Camera"), Model()->GetComponent<Animator>());
  Get<PlayableTargetChange>("Short")->ChangePlayableTargets();
  EXPECT_EQ(Dropoff()->GetGenericBinding("driver"), Get<Animator>("Rikshaw/DriverFemale")) << "made before the gap";
  // The pairing stops at the gap: the earlier binding stays, and the track without a partner is
  // left unbound and logged.
  EXPECT_EQ(Dropoff()->GetGenericBinding("Player"), nullptr);
  EXPECT_TRUE(log->Contains("PlayableTargetChange on Short: track name 1 (\"Player\") has no partner among the 1 animators"));
}

}  // namespace
