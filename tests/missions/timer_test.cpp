/*
 * Drives the countdown timer inside a loaded level and checks what the player would see. A test
 * loads the level, calls the timer or the fuel manager directly, steps frames, then reads the HUD
 * text, the panels' active state, the log or the timer's own fields. LoadLevel has to come first,
 * because the timer and the HUD objects belong to the level. Time passes just through Step and
 * RunSeconds, so the expected texts are exact.
 */
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "driving/fuel_manager.h"
#include "driving/ui_manager.h"
#include "missions/timer.h"
#include "platform/ui/text.h"
#include "support/level_fixture.h"

using namespace engine;
using testing_support::LevelTest;

namespace {

class MissionTimer : public LevelTest {
 protected:
  std::string Shown() const { return Get<Text>("HUD/TimerObj/Timetext")->text; }
};

struct DisplayCase {
  const char* name;
  float seconds;
  const char* shown;
};

class TimerDisplay : public MissionTimer, public ::testing::WithParamInterface<DisplayCase> {};

TEST_P(TimerDisplay, DisplayTime_MinutesAndSecondsFloored) {
  LoadLevel();
  // 125.7 s gives 2 whole minutes and 5.7 s left, floored to "02:05"; rounding would show 06.
  // Hours are not split off, so 3600 s reads "60:00".
  timer()->DisplayTime(GetParam().seconds);
  EXPECT_EQ(Shown(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Table, TimerDisplay,
                         ::testing::Values(DisplayCase{"TwoMinutesFive", 125.7f, "02:05"},
                                           DisplayCase{"JustUnderTen", 9.99f, "00:09"},
                                           DisplayCase{"Zero", 0, "00:00"},
                                           DisplayCase{"NinetySeconds", 90, "01:30"},
                                           DisplayCase{"AnHour", 3600, "60:00"},
                                           DisplayCase{"LastSecondOfAnHour", 3599.9f, "59:59"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MissionTimer, TimeStart_FirstCountedFrameShowsStartValue) {
  LoadLevel();
  timer()->TimeStart(90);
  EXPECT_TRUE(Active("HUD/TimerObj"));
  // The text shows the time before this frame is taken off. Had it been taken off first, flooring
  // would already give "01:29".
  Step(1);
  EXPECT_EQ(Shown(), "01:30");
  RunSeconds(0.9);
  EXPECT_EQ(Shown(), "01:29");
}

TEST_F(MissionTimer, TimeIncrease_ShowsPlainNumberThenMinutes) {
  LoadLevel();
  timer()->TimeStart(12.5f);
  // Adds 30 s: 12.5 becomes 42.5, written unformatted until the next counted frame rewrites it as
  // minutes and seconds.
  timer()->TimeIncrease();
  EXPECT_EQ(Shown(), "42.5");
  Step(1);
  EXPECT_EQ(Shown(), "00:42");
}

TEST_F(MissionTimer, TimeStartZero_FailsOnceWithTimeIsUp) {
  LoadLevel();
  timer()->TimeStart(0);
  Step(1);
  EXPECT_TRUE(Active("HUD/FailedPanel"));
  EXPECT_EQ(Get<Text>("HUD/FailedPanel/FailedText")->text, "Time Is Up");
  EXPECT_FALSE(Active("HUD/TimerObj"));
  EXPECT_FALSE(timer()->Timeisrunning);
  // Extra frames would log "Timeout" again if the timer were still running at zero.
  Step(5);
  EXPECT_EQ(log->Count("Timeout"), 1) << "the failure path must stop the timer";
}

TEST_F(MissionTimer, PausedOrFrozen_DoesNotCount) {
  LoadLevel();
  timer()->TimeStart(30);
  Step(1);
  GameManager::Instance()->gamePaused = true;
  RunSeconds(2);
  // One frame was counted before the pause, so exactly one dt is missing from 30.
  EXPECT_FLOAT_EQ(timer()->TimeRemaing, 30 - static_cast<float>(dt));
  GameManager::Instance()->gamePaused = false;
  eng->setTimeScale(0);
  RunSeconds(2);
  EXPECT_FLOAT_EQ(timer()->TimeRemaing, 30 - static_cast<float>(dt));
}

TEST_F(MissionTimer, StopThenResume_ContinuesFromStoredTime) {
  LoadLevel();
  timer()->TimeStart(20);
  RunSeconds(5);
  timer()->Timestop();
  EXPECT_FALSE(Active("HUD/TimerObj"));
  RunSeconds(5);
  timer()->TimeResume();
  Step(1);
  // 20 - 5 leaves 15; counting the stopped 5 s as well would show "00:10".
  EXPECT_EQ(Shown(), "00:15");
}

TEST_F(MissionTimer, SecondTimer_RemovesItselfAndCallsReachTheFirst) {
  LoadLevel();
  Timer* first = timer();
  GameObject* extra = GameObject::Create("SecondTimer");
  extra->AddComponent<Timer>();
  // The duplicate's removal is queued, so the queue has to run before the component can be seen to
  // be gone.
  eng->ProcessDeferred();
  EXPECT_EQ(extra->GetComponent<Timer>(), nullptr);
  EXPECT_EQ(Timer::instance.Get(), first);
}

TEST_F(MissionTimer, CheckTimeRun_HaltsRunningCountdownFor6Point1Seconds) {
  LoadLevel();
  fuel()->CheckTimeRun();
  EXPECT_FALSE(timer()->Timeisrunning) << "a stopped timer stays stopped";
  // 7 s outlasts the 6.1 s hold, so a resume wrongly queued for a stopped timer would show here.
  RunSeconds(7);
  EXPECT_FALSE(timer()->Timeisrunning);

  timer()->TimeStart(60);
  Step(1);
  fuel()->CheckTimeRun();
  float held = timer()->TimeRemaing;
  RunSeconds(6.0);
  EXPECT_FLOAT_EQ(timer()->TimeRemaing, held);
  EXPECT_TRUE(Active("HUD/TimerObj")) << "the countdown stays visible";
  // 6.0 s lies inside the hold and 6.2 s in total lies past it, with a few frames counted again.
  RunSeconds(0.2);
  EXPECT_TRUE(timer()->Timeisrunning);
  EXPECT_LT(timer()->TimeRemaing, held);
}

}  // namespace
