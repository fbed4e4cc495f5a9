// The game's side of the settings: the Settings buttons open the panel, and
// the speed unit the player picks is the one the vehicle kit and the dial use.

#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "platform/core/engine.h"
#include "platform/persist/prefs_store.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/engine_fixture.h"

namespace {

class SettingsMenuTest : public testing_support::EngineTest {
 protected:
  void LoadLevel() {
    eng->prefs().SetInt("Tutorial", 1);
    eng->scenes().LoadNow("Gameplay");
    Step(2);
  }
  void SetUnit(engine::SpeedUnit u) {
    engine::Settings s = eng->settings().values();
    s.speedUnit = u;
    eng->settings().Set(s);
  }
};

TEST_F(SettingsMenuTest, MainMenuAndPausePanel_SettingsButtonsOpenThePanel) {
  eng->scenes().LoadNow("MainMenu");
  Step();
  ASSERT_TRUE(Get<engine::Button>("Canvas/SettingsButton")->Press());
  EXPECT_TRUE(eng->settings().panelOpen());
  eng->settings().ClosePanel();
  LoadLevel();
  Find("HUD/PausePanel")->SetActive(true);
  ASSERT_TRUE(Get<engine::Button>("HUD/PausePanel/Settings")->Press());
  EXPECT_TRUE(eng->settings().panelOpen());
}

TEST_F(SettingsMenuTest, SpeedUnit_ReachesTheVehicleKitAndTheDial_EvenWhilePaused) {
  SetUnit(engine::SpeedUnit::MPH);
  LoadLevel();
  auto* vehicle = Get<engine::VehicleController>("Rikshaw");
  EXPECT_EQ(vehicle->speedUnit, engine::SpeedUnit::MPH) << "the level should start in the player's unit";
  EXPECT_EQ(Get<engine::Text>("HUD/Speedometer/Unit")->text, "mph");
  // Changed from the pause panel: the dispatch is stopped, the unit still follows.
  GameManager::Instance()->gamePaused = true;
  eng->setTimeScale(0);
  SetUnit(engine::SpeedUnit::KMH);
  Step();
  EXPECT_EQ(vehicle->speedUnit, engine::SpeedUnit::KMH);
  EXPECT_EQ(Get<engine::Text>("HUD/Speedometer/Unit")->text, "km/h");
}

}  // namespace
