#include <gtest/gtest.h>

#include "driving/fuel_manager.h"
#include "driving/mobile_manager.h"
#include "driving/ui_manager.h"
#include "missions/activity.h"
#include "missions/activity_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/persist/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "story/timeline_controller.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class GameplayScene : public EngineTest {};

TEST_F(GameplayScene, LoadsTheCityAndStartsTheStoredLevel) {
  eng->scenes().LoadNow("Gameplay");
  Step(3);
  EXPECT_NE(Find("Ground"), nullptr) << "City is loaded additively";
  EXPECT_FALSE(Find("HUD/Loading")->activeSelf());
  EXPECT_TRUE(Find("Environment")->activeSelf());
  auto* manager = ActivityManager::Instance().Get();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->currentActivity);
  EXPECT_EQ(log->Count("Level1 Activity Start"), 2) << "once at scene start, once after the environment";
  EXPECT_FALSE(log->Contains("Exception"));
}

// Every level index a player can reach (0 to 4) must select a level.
TEST_F(GameplayScene, EveryReachableLevelIndexRunsALevel) {
  for (int level = 0; level <= 4; ++level) {
    eng->prefs().SetInt("Activity", level);
    eng->scenes().LoadNow("Gameplay");
    Step(2);
    EXPECT_TRUE(ActivityManager::Instance()->currentActivity) << "Activity " << level;
  }
}

TEST_F(GameplayScene, HudWiring_EveryReferenceTheLevelUsesIsSet) {
  eng->scenes().LoadNow("Gameplay");
  Step(1);
  UIManager* ui = UIManager::Instance().Get();
  ASSERT_NE(ui, nullptr);
  EXPECT_TRUE(ui->ActionButton && ui->ControlsGroup && ui->HUDIndicatorGroup && ui->KMH_Needle &&
              ui->MissionRewardTxt && ui->MissionFailedText && ui->MissionCompletePanel && ui->MissionFailedPanel &&
              ui->PausePanel && ui->lvlSkipAlertPanelBG && ui->lvlSkipAlertPanel && ui->Loading && ui->hinttext &&
              ui->Hintpanel && ui->HintButton && ui->TimerObj && ui->Timetext && ui->Audios &&
              ui->levelcpmletesound && ui->Levelfailsound);
  FuelManager* fuel = FuelManager::instance.Get();
  ASSERT_NE(fuel, nullptr);
  EXPECT_EQ(fuel->FuelTriggers.size(), fuel->Pumpboy.size());
  EXPECT_TRUE(fuel->Audio && fuel->lowfuelsound && fuel->FuelFillTimeline && fuel->Coinstext);
  mobileManager* phone = mobileManager::Instance().Get();
  ASSERT_NE(phone, nullptr);
  EXPECT_GE(phone->tutorialPanels.size(), 2u);
}

TEST_F(GameplayScene, CityLoadsOnItsOwn) {
  eng->scenes().LoadNow("City");
  Step(1);
  EXPECT_NE(Find("MainRoad"), nullptr);
  EXPECT_FALSE(log->Contains("Exception"));
}

}  // namespace
