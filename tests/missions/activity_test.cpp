/*
 * Checks the life of a level: which one the stored "Activity" index selects, what its start does
 * to the rickshaw, and how it completes, fails, pays and unlocks the next. Selection and unlocking
 * use a five-level scene built here, while the other tests use the level LevelTest loads. Stored
 * values are written before the scene is loaded, so that they are in place when the level is
 * chosen. Delays are checked by running game time to just before and just after the moment they
 * are due.
 */
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "driving/ui_manager.h"
#include "missions/activity.h"
#include "missions/activity_manager.h"
#include "platform/core/transform.h"
#include "platform/persist/prefs_store.h"
#include "platform/ui/text.h"
#include "support/level_fixture.h"

using namespace engine;
using testing_support::LevelOptions;
using testing_support::LevelTest;

namespace {

class ActivityFlow : public LevelTest {};

// Five levels in one scene, without the HUD: only the selection matters here.
std::string FiveLevels() {
  // Entry i refers to object 10 + i, which is named Level(i + 1), so LevelIndex 2 belongs to
  // object 12, "Level3". The init delay of 100 is far longer than the frame or so these tests run,
  // which keeps OnInit out of them.
  std::string objects = R"({ "id": 1, "name": "GameManager", "components": [ { "type": "GameManager" } ] },
    { "id": 2, "name": "ActivityManager", "components": [ { "type": "ActivityManager", "fields": { "Activity": [)";
  for (int i = 0; i < 5; ++i)
    objects += (i ? ", " : "") + std::string(R"({ "LevelIndex": )") + std::to_string(i) + R"(, "m_Activity": {"ref": )" +
               std::to_string(10 + i) + "} }";
  objects += "] } } ] }";
  for (int i = 0; i < 5; ++i)
    objects += R"(, { "id": )" + std::to_string(10 + i) + R"(, "name": "Level)" + std::to_string(i + 1) +
               R"(", "components": [ { "type": "Activity", "fields": { "OnInitDelayTimer": 100 } } ] })";
  return R"({ "scene": "Levels", "objects": [ )" + objects + " ] }";
}

TEST_F(ActivityFlow, NextActivity_StoredIndexTwo_OnlyThirdLevelActive) {
  eng->prefs().SetInt("Activity", 2);
  LoadJson(FiveLevels());
  Step(1);
  auto* manager = Get<ActivityManager>("ActivityManager");
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Find("Level" + std::to_string(i + 1))->activeSelf(), i == 2) << "level index " << i;
  ASSERT_TRUE(manager->currentActivity);
  EXPECT_EQ(manager->currentActivity->gameObject().name(), "Level3");
  EXPECT_TRUE(log->Contains("Level3 Activity Start"));
  EXPECT_FALSE(log->Contains("Level1 Activity Start"));
}

TEST_F(ActivityFlow, NextActivity_NoEntryMatches_NothingRunsAndCallsDoNothing) {
  // The entries cover 0 to 4, so 7 matches none and currentActivity stays empty. The three calls
  // further down have to accept that state.
  eng->prefs().SetInt("Activity", 7);
  LoadJson(FiveLevels());
  Step(1);
  auto* manager = Get<ActivityManager>("ActivityManager");
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Find("Level" + std::to_string(i + 1))->activeSelf());
  EXPECT_FALSE(manager->currentActivity);
  manager->CurrentActivityComplete();
  manager->currentActivityFailed("Time Is Up");
  manager->startTask(0);
  EXPECT_FALSE(log->Contains("NullReferenceException"));
}

TEST_F(ActivityFlow, Levels_AuthoredActive_StartInactiveUntilSelected) {
  // An index that no entry has, so a level found active could not have been selected.
  eng->prefs().SetInt("Activity", 9);
  LoadJson(FiveLevels());
  // Before any start runs, creation alone has switched every level off.
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Find("Level" + std::to_string(i + 1))->activeSelf());
}

// One row: the level being played, the stored unlock level before the call, and the one expected
// after it. Playing 2 with 2 unlocked gives 3, while replaying 2 with 3 already unlocked leaves 3,
// so the stored value does not go down or grow from an earlier level.
struct UnlockCase {
  const char* name;
  int activity;
  int unlockLevel;
  int expected;
};

class Unlocking : public ActivityFlow, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(Unlocking, NexActivityUnlock_GrowsOnlyFromTheHighestLevel) {
  const UnlockCase& c = GetParam();
  eng->prefs().SetInt("Activity", c.activity);
  eng->prefs().SetInt("UnlockLevel", c.unlockLevel);
  LoadJson(FiveLevels());
  Get<ActivityManager>("ActivityManager")->NexActivityUnlock();
  EXPECT_EQ(eng->prefs().GetInt("UnlockLevel"), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Unlocking,
                         ::testing::Values(UnlockCase{"HighestPlayed", 2, 2, 3}, UnlockCase{"EarlierReplayed", 2, 3, 3},
                                           UnlockCase{"FirstLevelFresh", 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivityFlow, LevelStart_PlacesRickshawReportsAndRunsOnInitAfterDelay) {
  LoadLevel({.initDelay = 2});
  Transform& rikshaw = Find("Rikshaw")->transform();
  // The start spot belongs to the level the fixture builds; the start must move and turn the
  // rickshaw there.
  EXPECT_NEAR(rikshaw.position().x, 5, 1e-4);
  EXPECT_NEAR(rikshaw.position().z, 7, 1e-4);
  EXPECT_NEAR(rikshaw.eulerAngles().y, 90, 1e-3);
  EXPECT_TRUE(log->Contains("Level1 Activity Start"));
  EXPECT_EQ(level()->UI.Get(), ui());
}

TEST_F(ActivityFlow, OnInit_RunsAfterItsDelayOnly) {
  LoadLevel({.initDelay = 2});
  Activity* a = level();
  int runs = 0;
  a->OnInit.AddListener([&] { ++runs; });
  // With a delay of 2, 1.9 is still too early and another 0.15 brings the time to 2.05. Calling
  // OnActivityInit by hand then schedules a further run, so the count reaches 2 after the next
  // 2.05.
  RunSeconds(1.9);
  EXPECT_EQ(runs, 0);
  RunSeconds(0.15);
  EXPECT_EQ(runs, 1);
  a->OnActivityInit();
  RunSeconds(2.05);
  EXPECT_EQ(runs, 2);
}

TEST_F(ActivityFlow, Deactivating_StopsPendingOnInit) {
  LoadLevel({.initDelay = 2});
  Activity* a = level();
  int runs = 0;
  a->OnInit.AddListener([&] { ++runs; });
  // Lets the wait get under way before the level is switched off. The 3 seconds that follow are
  // longer than the whole delay, so a run that survived would be counted.
  Step(10);
  a->gameObject().SetActive(false);
  RunSeconds(3);
  EXPECT_EQ(runs, 0);
}

TEST_F(ActivityFlow, DelayedComplete_WritesTutorialAtOnceAndWaitsUnpausedTime) {
  LoadLevel();
  // Of the 3 seconds, 1 passes before the pause and the paused 5 add nothing. After Resume, 1.9
  // makes 2.9, still short, and 0.2 more makes 3.1, which shows the panel and pays.
  level()->ActivityComplete(3.0f);
  EXPECT_EQ(eng->prefs().GetInt("Tutorial"), 1) << "the tutorial flag is written at the call";
  RunSeconds(1);
  ui()->Pause();
  RunSeconds(5);
  EXPECT_FALSE(Active("HUD/CompletePanel")) << "paused game time must not count";
  ui()->Resume();
  RunSeconds(1.9);
  EXPECT_FALSE(Active("HUD/CompletePanel"));
  RunSeconds(0.2);
  EXPECT_TRUE(Active("HUD/CompletePanel"));
  EXPECT_EQ(Coins(), 100);
}

TEST_F(ActivityFlow, Failed_ShowsMessageRunsHooksAndReportsName) {
  // A name other than the "Level1" seen in the tests above, so the log line must come from the
  // level object and not from fixed text.
  LoadLevel({.levelName = "Level3"});
  int failedHooks = 0;
  level()->OnFailed.AddListener([&] { ++failedHooks; });
  level()->ActivityFailed("Time Is Up");
  EXPECT_TRUE(Active("HUD/FailedPanel"));
  EXPECT_EQ(Get<Text>("HUD/FailedPanel/FailedText")->text, "Time Is Up");
  EXPECT_EQ(failedHooks, 1);
  EXPECT_TRUE(log->Contains("Level3 Failed"));
  // Failing stops scaled game time, so whatever waits on it stands still until the time scale is
  // raised again.
  EXPECT_EQ(eng->timeScale(), 0);
}

TEST_F(ActivityFlow, Complete_Twice_PaysAndRunsHooksEachTime) {
  LoadLevel({.cash = 40});
  int hooks = 0;
  level()->OnComplete.AddListener([&] { ++hooks; });
  // A second completion is not ignored: each call pays the level's 40, giving 80, and runs the
  // hooks again. A caller that wants one payout must call once.
  level()->ActivityComplete();
  level()->ActivityComplete();
  EXPECT_EQ(hooks, 2);
  EXPECT_EQ(Coins(), 80);
}

}  // namespace
