/*
 * Checks the HUD controller: fading and locking the controls, moving between levels, ending a
 * mission, pausing, turning the speed needle and animating the skip alert. The tests call its
 * methods directly and read the result from HUD objects, the stored coins and level number, the
 * time scale and the log. Several of these methods freeze or release game time, so the tests keep
 * apart what runs on game time, such as the fader, and what runs on real time, such as the skip
 * alert. Scene changes are only checked after a couple of steps.
 */
#include <gtest/gtest.h>

#include <limits>

#include <set>

#include "core/game_manager.h"
#include "driving/fuel_manager.h"
#include "driving/ui_manager.h"
#include "missions/activity.h"
#include "missions/activity_manager.h"
#include "missions/timer.h"
#include "platform/core/transform.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"
#include "story/controller_input_manager.h"
#include "support/level_fixture.h"

using namespace engine;
using testing_support::LevelOptions;
using testing_support::LevelTest;

namespace {

// A vehicle whose speed the test sets, standing in for the driving kit.
class TestVehicle : public VehicleController {
 public:
  RK_COMPONENT(TestVehicle, VehicleController)
  void setSpeed(float kmh) { speed_ = kmh; }
  // No driving: the speed stays what the test set.
  void OnPhysicsStep() override {}
  void OnFrame() override {}
  void OnLateFrame() override {}
};
RK_REGISTER(TestVehicle)
void TestVehicle::Describe(TypeBuilder<TestVehicle>&) {}

class Hud : public LevelTest {
 protected:
  // One alpha covers the whole group, so this single number shows how far a fade has come.
  float ControlsAlpha() const { return Get<CanvasGroup>("HUD/Controls")->alpha; }
  std::string Reward() const { return Get<Text>("HUD/CompletePanel/Reward")->text; }
};

TEST_F(Hud, Init_HidesActionButtonAndFadesControlsInOverOneSecond) {
  LoadLevel();
  EXPECT_FALSE(Active("HUD/ActionButton"));
  // A bound instead of an exact 0 leaves room for a fade that has already begun.
  EXPECT_LT(ControlsAlpha(), 0.05f);
  RunSeconds(0.5);
  EXPECT_NEAR(ControlsAlpha(), 0.5f, 0.05f);
  // 0.5 + 0.6 = 1.1 s, just past the end of the one-second fade, where alpha must rest at exactly
  // 1.
  RunSeconds(0.6);
  EXPECT_FLOAT_EQ(ControlsAlpha(), 1);
}

TEST_F(Hud, Focus_FadesOutLocksControlsAndStopsOnFootInput) {
  LoadLevel();
  // Lets the opening fade finish, so the fade-out starts from 1 and passes 0.5 after half a
  // second.
  RunSeconds(1.1);
  ui()->Focus(true);
  EXPECT_FALSE(Get<CanvasGroup>("HUD/Controls")->interactable);
  EXPECT_FALSE(Get<ControllerInputManager>("Player")->CanControl);
  RunSeconds(0.5);
  EXPECT_NEAR(ControlsAlpha(), 0.5f, 0.05f);
  EXPECT_NEAR(Get<CanvasGroup>("HUD/Markers")->alpha, 0.5f, 0.05f);
  eng->setTimeScale(0);
  RunSeconds(2);
  EXPECT_NEAR(ControlsAlpha(), 0.5f, 0.05f) << "the fader runs on game time";
  eng->setTimeScale(1);
  ui()->Focus(false);
  // Alpha is still about 0.5 here, so the way back takes only about half a second and 0.6 s is
  // enough.
  RunSeconds(0.6);
  EXPECT_FLOAT_EQ(ControlsAlpha(), 1);
  EXPECT_TRUE(Get<ControllerInputManager>("Player")->CanControl);
}

struct NextCase {
  const char* name;
  int activity;
  int expected;  // -1: any of 0 to 3
};

class HudNext : public Hud, public ::testing::WithParamInterface<NextCase> {};

TEST_P(HudNext, Next_AdvancesBelowFourElseWrapsToARandomEarlierLevel) {
  const NextCase& c = GetParam();
  LoadLevel();
  std::set<int> seen;
  // The wrapping cases are drawn 200 times to see every possible result. If the four levels are
  // equally likely, a given one stays unseen with a chance of 0.75 to the power 200, about 1e-25.
  for (int i = 0; i < (c.expected < 0 ? 200 : 1); ++i) {
    // Stored anew on each pass, because Next overwrites it. Without this the second pass would
    // start from a level between 0 and 3 and simply advance.
    eng->prefs().SetInt("Activity", c.activity);
    ui()->Next();
    seen.insert(eng->prefs().GetInt("Activity"));
  }
  if (c.expected >= 0) {
    EXPECT_EQ(seen, std::set<int>{c.expected});
    EXPECT_TRUE(log->Contains("Activity" + std::to_string(c.expected)));
  } else {
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3})) << "every earlier level, never 4";
  }
  EXPECT_TRUE(Active("HUD/Loading"));
  EXPECT_EQ(eng->timeScale(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, HudNext,
                         ::testing::Values(NextCase{"First", 0, 1}, NextCase{"Third", 3, 4},
                                           NextCase{"Last", 4, -1}, NextCase{"BeyondLast", 9, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Hud, Next_ReloadsGameplay) {
  LoadLevel();
  ui()->Next();
  // Two steps give the requested load time to replace the active scene.
  Step(2);
  EXPECT_EQ(eng->scenes().activeScene()->name(), "Gameplay");
}

TEST_F(Hud, RestartAndHome_LoadTheirScenes) {
  LoadLevel();
  // Frozen first, so the time scale of 1 below shows that Restart releases the game.
  eng->setTimeScale(0);
  ui()->Restart();
  EXPECT_EQ(eng->prefs().GetInt("Tutorial"), 1);
  EXPECT_EQ(eng->timeScale(), 1);
  Step(2);
  EXPECT_EQ(eng->scenes().activeScene()->name(), "Gameplay");
  // Restart has replaced the scene, so Home gets a freshly loaded level to start from.
  LoadLevel();
  ui()->Home();
  Step(2);
  EXPECT_EQ(eng->scenes().activeScene()->name(), "MainMenu");
}

TEST_F(Hud, MissionComplete_FreezesPaysStopsTimerAndFuelAndReports) {
  eng->prefs().SetInt("coins", 30);
  LoadLevel({.cash = 150});
  // Timer and fuel are set running first, so finding them stopped below is a change and not their
  // starting state.
  timer()->TimeStart(60);
  fuel()->FuelConsume(true);
  ui()->MissionComplete(150);
  EXPECT_TRUE(log->Contains("No Ads"));
  EXPECT_TRUE(log->Contains("Level1 Completed"));
  EXPECT_EQ(eng->timeScale(), 0);
  // The 30 coins stored before the load plus the 150 paid. The Reward label shows the 150 alone.
  EXPECT_EQ(Coins(), 180);
  EXPECT_TRUE(Active("HUD/CompletePanel"));
  EXPECT_EQ(Reward(), "150");
  EXPECT_TRUE(ui()->isFocus);
  EXPECT_FALSE(timer()->Timeisrunning);
  EXPECT_FALSE(Active("HUD/TimerObj"));
  EXPECT_FALSE(Active("HUD/Controls"));
  EXPECT_FALSE(fuel()->IsfuelConsume);
  EXPECT_EQ(PlayedOn("HUD"), std::vector<float>{0.8f}) << "the jingle, once";
}

TEST_F(Hud, Skip_RequestsRewardedOnceAndStillPaysCash) {
  eng->prefs().SetInt("coins", 10);
  LoadLevel({.cash = 100});
  ui()->skip();
  EXPECT_TRUE(log->Contains("NO Rewarded Ads"));
  EXPECT_FALSE(log->Contains("No Ads"));
  EXPECT_TRUE(log->Contains("Level1 Skipped"));
  EXPECT_EQ(Coins(), 110);
  // The flag is down again when skip returns, which is why the MissionComplete below reports
  // Completed and not Skipped.
  EXPECT_FALSE(ui()->isRewarded);
  log->Clear();
  ui()->MissionComplete(100);
  EXPECT_TRUE(log->Contains("No Ads")) << "the next completion asks for an interstitial again";
  EXPECT_TRUE(log->Contains("Level1 Completed"));
}

TEST_F(Hud, WatchVideo_AddsCoinsAndShowsCashPlusCoins) {
  LoadLevel({.cash = 100});
  // Pays the level's cash of 100 first, so the video's 100 brings both the stored coins and the
  // Reward label to 200.
  level()->ActivityComplete();
  ui()->WatchVideo(100);
  EXPECT_EQ(Coins(), 200);
  EXPECT_EQ(Reward(), "200");
}

TEST_F(Hud, MissionFailed_ShowsReasonAndFreezes) {
  LoadLevel();
  fuel()->FuelConsume(true);
  ui()->MissionFailed("You ran out of Fuel");
  EXPECT_TRUE(log->Contains("No Ads"));
  EXPECT_EQ(Get<Text>("HUD/FailedPanel/FailedText")->text, "You ran out of Fuel");
  EXPECT_EQ(eng->timeScale(), 0);
  EXPECT_FALSE(Active("HUD/Controls"));
  EXPECT_FALSE(fuel()->IsfuelConsume);
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(PlayedOn("HUD"), std::vector<float>{0.8f});
}

TEST_F(Hud, ShowHintTwice_FirstSequenceHidesOneSecondAfterSecondCall) {
  LoadLevel();
  ui()->Hinttext("Turn left");
  EXPECT_EQ(Get<Text>("HUD/Hinttext")->text, "Turn left");
  EXPECT_TRUE(Active("HUD/Hintpanel"));
  EXPECT_FALSE(Get<Button>("HUD/HintButton")->interactable);
  // The hint opened by Hinttext closes about 3 s after it began, and showhint at 2 s does not
  // extend it: the panel is open at 2.95 s and closed at 3.05 s.
  RunSeconds(2);
  ui()->showhint();
  RunSeconds(0.95);
  EXPECT_TRUE(Active("HUD/Hintpanel"));
  RunSeconds(0.1);
  EXPECT_FALSE(Active("HUD/Hintpanel"));
  EXPECT_TRUE(Get<Button>("HUD/HintButton")->interactable);
}

TEST_F(Hud, PauseResume_FreezesDispatchAndAlwaysTurnsFuelOn) {
  LoadLevel();
  RunSeconds(0.5);
  ui()->Pause();
  EXPECT_TRUE(log->Contains("No Ads"));
  EXPECT_TRUE(GameManager::Instance()->gamePaused);
  EXPECT_EQ(eng->timeScale(), 0);
  EXPECT_TRUE(Active("HUD/PausePanel"));
  // Taken halfway through the opening fade, when each dispatched frame would still raise alpha, so
  // an unchanged value means that no frame reached the fader.
  float alpha = ControlsAlpha();
  eng->setTimeScale(1);  // the pause flag alone must hold the dispatch
  RunSeconds(0.5);
  EXPECT_FLOAT_EQ(ControlsAlpha(), alpha);
  ui()->Resume();
  EXPECT_FALSE(GameManager::Instance()->gamePaused);
  EXPECT_FALSE(Active("HUD/PausePanel"));
  EXPECT_TRUE(fuel()->IsfuelConsume) << "consumption was off before the pause";
  RunSeconds(0.2);
  EXPECT_GT(ControlsAlpha(), alpha);
}

// The angle is the needle's z rotation in degrees, one degree per displayed unit and negative as
// speed rises. 50 km/h is about 31.07 mph, and the expected reading is the whole number 31, so the
// angle is -31. KMHNeedleRotation holds the same number with the opposite sign.
struct NeedleCase {
  const char* name;
  float speed;
  SpeedUnit unit;
  float angle;
};

class HudNeedle : public Hud, public ::testing::WithParamInterface<NeedleCase> {};

TEST_P(HudNeedle, Needle_TurnsByDisplayedSpeed) {
  LoadLevel();
  GameObject* rikshaw = Find("Rikshaw");
  eng->Destroy(rikshaw->GetComponent<VehicleController>());
  // Destroy is deferred, so it is carried out here, before the replacement is added. Otherwise the
  // object would hold two vehicle controllers at once.
  eng->ProcessDeferred();
  auto* v = rikshaw->AddComponent<TestVehicle>();
  v->setSpeed(GetParam().speed);
  v->speedUnit = GetParam().unit;
  Step(1);
  EXPECT_NEAR(ui()->KMHNeedleRotation, -GetParam().angle, 1e-3);
  float z = Find("HUD/Needle")->transform().eulerAngles().z;
  // Brings both angles into 0 to 360 before comparing, since the engine may report -31 as 329:
  // (-31 + 360) and (329 + 360) both leave 329.
  EXPECT_NEAR(std::fmod(z + 360, 360), std::fmod(GetParam().angle + 360, 360), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Table, HudNeedle,
                         ::testing::Values(NeedleCase{"Standing", 0, SpeedUnit::KMH, 0},
                                           NeedleCase{"FiftyKmh", 50, SpeedUnit::KMH, -50},
                                           NeedleCase{"FiftyInMiles", 50, SpeedUnit::MPH, -31}),
                         [](const auto& info) { return std::string(info.param.name); });

class SkipAlert : public Hud {
 protected:
  // The x scale alone stands for the size of the box.
  float BoxScale() const { return Find("HUD/SkipBG/SkipBox")->transform().localScale().x; }
};

TEST_F(SkipAlert, Open_ScalesInWithOvershootOnRealTimeWhileFrozen) {
  LoadLevel();
  ui()->OpenSkipAlertPanel(true);
  EXPECT_EQ(eng->timeScale(), 0);
  EXPECT_TRUE(Active("HUD/SkipBG"));
  EXPECT_FLOAT_EQ(BoxScale(), 0);
  float peak = 0;
  // Looks at each frame, because the overshoot lasts for only part of the tween and is gone by the
  // end, where the scale is exactly 1.
  for (int i = 0; i < 42; ++i) {
    Step(1);
    peak = std::max(peak, BoxScale());
  }
  EXPECT_GT(peak, 1.01f) << "back-out easing overshoots";
  EXPECT_FLOAT_EQ(BoxScale(), 1);
}

TEST_F(SkipAlert, Close_ScalesOutThenHidesBackground) {
  LoadLevel();
  ui()->OpenSkipAlertPanel(true);
  RunSeconds(1);
  ui()->OpenSkipAlertPanel(false);
  EXPECT_EQ(eng->timeScale(), 1);
  // 0.45 s and 0.55 s lie on either side of the half-second closing tween. The background must
  // stay until the box has shrunk away, or the animation would be cut off.
  RunSeconds(0.45);
  EXPECT_TRUE(Active("HUD/SkipBG"));
  RunSeconds(0.1);
  EXPECT_FLOAT_EQ(BoxScale(), 0);
  EXPECT_FALSE(Active("HUD/SkipBG"));
}

TEST_F(SkipAlert, ReopenWhileClosing_StaysOpen) {
  LoadLevel();
  ui()->OpenSkipAlertPanel(true);
  RunSeconds(1);
  ui()->OpenSkipAlertPanel(false);
  // Reopens while the closing tween still has about 0.3 s to go, so the moment at which it would
  // have hidden the background falls inside the second run below.
  RunSeconds(0.2);
  ui()->OpenSkipAlertPanel(true);
  RunSeconds(1);
  EXPECT_TRUE(Active("HUD/SkipBG")) << "the abandoned closing tween must not hide the reopened alert";
  EXPECT_FLOAT_EQ(BoxScale(), 1);
}

TEST_F(SkipAlert, OpenWithoutBackground_RunsTheClosingTween) {
  LoadLevel({.skipBackground = false});
  // Without a background the call still freezes time, but the box shrinks to 0 as if closing. The
  // 0.6 s outlast that tween, which has to run on real time here.
  ui()->OpenSkipAlertPanel(true);
  EXPECT_EQ(eng->timeScale(), 0);
  RunSeconds(0.6);
  EXPECT_FLOAT_EQ(BoxScale(), 0);
  EXPECT_FALSE(log->Contains("NullReferenceException"));
}


TEST_F(Hud, CashAndVideoCoins_AtTheTopOfTheIntRange_StopThere) {
  // Leaves room for 100 more coins. The 150 paid would go 50 past the largest int, so the total
  // has to stop at the maximum instead of wrapping to a negative number.
  eng->prefs().SetInt("coins", std::numeric_limits<int>::max() - 100);
  LoadLevel({.cash = 150});
  ui()->MissionComplete(150);
  EXPECT_EQ(Coins(), std::numeric_limits<int>::max());
  // Here the label's own sum, 150 + the maximum, is out of range as well, apart from the stored
  // total.
  ui()->WatchVideo(std::numeric_limits<int>::max());
  EXPECT_EQ(Coins(), std::numeric_limits<int>::max());
  EXPECT_EQ(Reward(), std::to_string(std::numeric_limits<int>::max())) << "cash plus the video's coins, shown without wrapping";
}

}  // namespace
