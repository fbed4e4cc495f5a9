/*
 * Checks the fuel gauge from full tank to failure, and the two ways coins move at a pump: buying
 * fuel and the video reward. Tests switch the drain on with FuelConsume, run frames or seconds of
 * game time, and read the outcome from the HUD, the log and the stored coins. Balances are stored
 * before LoadLevel, because the level shows the stored amount as it starts.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/game_manager.h"
#include "driving/fuel_manager.h"
#include "driving/ui_manager.h"
#include "missions/timer.h"
#include "platform/persist/prefs_store.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/timeline/playable_director.h"
#include "support/level_fixture.h"

using namespace engine;
using testing_support::LevelTest;

namespace {

class Fuel : public LevelTest {
 protected:
  float Gauge() const { return Get<Slider>("HUD/FuelGauge")->value(); }
  bool Warning() const { return Active("HUD/LowFuel"); }
  bool Failed() const { return Active("HUD/FailedPanel"); }
};

TEST_F(Fuel, FullTankAtSixtyFps_WarnsAt187Point5AndFailsAt249Point75) {
  LoadLevel();
  fuel()->FuelConsume(true);
  // 32-bit steps of dt/250 round a few frames late over 11000 frames; a
  // wrong rate or threshold would be seconds off.
  int warnAt = StepUntil(20000, [&] { return Warning(); });
  // The gauge loses 1/250 a second, so 187.5 s uses 0.75 and the warning comes at 0.25 left.
  // Failure at 249.75 s means 0.001 left. The second StepUntil counts from the warning, hence the
  // sum.
  EXPECT_NEAR(warnAt / 60.0, 187.5, 0.1);
  int failAt = warnAt + StepUntil(20000, [&] { return Failed(); });
  EXPECT_NEAR(failAt / 60.0, 249.75, 0.1);
  EXPECT_EQ(Get<Text>("HUD/FailedPanel/FailedText")->text, "You ran out of Fuel");
  EXPECT_EQ(log->Count("FuelEnd"), 1) << "the failed panel stops the drain, so it fails once";
  EXPECT_FALSE(fuel()->IsfuelConsume);
}

TEST_F(Fuel, NearEmpty_WarningIsHiddenAtTheEndOfEachFrame) {
  LoadLevel({.fuel = 0.012f});
  fuel()->FuelConsume(true);
  Step(1);
  EXPECT_TRUE(Warning());
  // Going from 0.012 to 0.01 takes about 0.5 s, or 30 frames, well inside the limit of 200. The
  // tank is still above the 0.001 where the level fails, so the warning is gone before the
  // failure.
  StepUntil(200, [&] { return Gauge() <= 0.01f; });
  Step(1);
  EXPECT_FALSE(Warning());
}

TEST_F(Fuel, PartlyUsedTank_WarnsAfterFiftySeconds) {
  LoadLevel();
  fuel()->FuelsliderValue_LowAssign();
  EXPECT_FLOAT_EQ(Gauge(), 0.45f);
  fuel()->FuelConsume(true);
  int warnAt = StepUntil(5000, [&] { return Warning(); });
  // From 0.45 down to the warning at 0.25 is 0.2 of a tank, and 0.2 * 250 = 50 s.
  EXPECT_NEAR(warnAt / 60.0, 50, 0.05);
  ASSERT_EQ(PlayedOn("HUD").size(), 1u);
  EXPECT_FLOAT_EQ(PlayedOn("HUD")[0], 0.1f);
  Step(3);
  EXPECT_EQ(PlayedOn("HUD").size(), 4u) << "the warning sound restarts every frame";
}

// Tries three brakes one at a time, lifting each before the next is tested: the pause flag, a time
// scale of zero and the drain switch. Five seconds of draining would take the gauge to 0.98, so a
// brake that failed would show.
TEST_F(Fuel, PausedOrFrozen_GaugeStandsStill) {
  LoadLevel();
  fuel()->FuelConsume(true);
  GameManager::Instance()->gamePaused = true;
  RunSeconds(5);
  EXPECT_FLOAT_EQ(Gauge(), 1);
  GameManager::Instance()->gamePaused = false;
  eng->setTimeScale(0);
  RunSeconds(5);
  EXPECT_FLOAT_EQ(Gauge(), 1);
  fuel()->FuelConsume(false);
  eng->setTimeScale(1);
  RunSeconds(5);
  EXPECT_FLOAT_EQ(Gauge(), 1) << "the drain is off";
}

struct PurchaseCase {
  const char* name;
  int balance;
  // The price is 100 and an exact balance is enough: 100 buys and leaves 0, while 99 is refused
  // and stays 99.
  bool buys;
  int after;
};

class FuelPurchase : public Fuel, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(FuelPurchase, Fuelpricecheck_HundredCoinsOrNotEnough) {
  const PurchaseCase& c = GetParam();
  eng->prefs().SetInt("coins", c.balance);
  LoadLevel();
  // The drain is on and the panel open beforehand, so the checks can see a purchase stop the drain
  // and either outcome close the panel.
  fuel()->FuelConsume(true);
  Find("HUD/FuelPanel")->SetActive(true);
  fuel()->Fuelpricecheck();
  EXPECT_EQ(Coins(), c.after);
  EXPECT_FALSE(Active("HUD/FuelPanel"));
  EXPECT_EQ(Active("HUD/NotEnough"), !c.buys);
  EXPECT_EQ(fuel()->IsfuelConsume, !c.buys);
  EXPECT_EQ(Get<PlayableDirector>("Cutscene")->state() == PlayState::Playing, c.buys) << "the refuel cutscene";
  EXPECT_EQ(Active("HUD/Pump1"), !c.buys);
  EXPECT_EQ(Active("HUD/Boy2"), !c.buys);
  if (c.buys) {
    EXPECT_TRUE(log->Contains("AfterFuelCoins" + std::to_string(c.after)));
    EXPECT_EQ(Get<Text>("HUD/Coins/CoinsText")->text, std::to_string(c.after));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FuelPurchase,
                         ::testing::Values(PurchaseCase{"Exactly100", 100, true, 0},
                                           PurchaseCase{"Plenty", 350, true, 250},
                                           PurchaseCase{"Short99", 99, false, 99},
                                           PurchaseCase{"InDebt", -20, false, -20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fuel, Purchase_ClosesEveryPumpFor30SecondsAndAttendantsUntilPumpBoyTrue) {
  eng->prefs().SetInt("coins", 300);
  LoadLevel();
  fuel()->Fuelpricecheck();
  EXPECT_FALSE(Active("HUD/Pump1"));
  EXPECT_FALSE(Active("HUD/Pump2"));
  RunSeconds(29.9);
  EXPECT_FALSE(Active("HUD/Pump2")) << "no second purchase within 30 s";
  // 29.9 + 0.2 s passes the 30 s mark. Only the pumps come back by themselves; the attendants wait
  // for pumpBoytrue.
  RunSeconds(0.2);
  EXPECT_TRUE(Active("HUD/Pump1"));
  EXPECT_TRUE(Active("HUD/Pump2"));
  EXPECT_FALSE(Active("HUD/Boy1"));
  fuel()->FueltankFull();
  fuel()->pumpBoytrue();
  EXPECT_TRUE(Active("HUD/Boy1"));
  EXPECT_TRUE(Active("HUD/Boy2"));
  EXPECT_FLOAT_EQ(Gauge(), 1);
  EXPECT_TRUE(fuel()->IsfuelConsume);
  EXPECT_EQ(Coins(), 200);
}

TEST_F(Fuel, VideoCoins_GrantedAtOnceEvenWithoutAdService) {
  eng->prefs().SetInt("coins", 5);
  LoadLevel();
  // The reward must reach both the balance and the HUD, 5 + 30 = 35, although the same call also
  // logs an exception.
  fuel()->_30Coins(30);
  EXPECT_EQ(Coins(), 35);
  EXPECT_EQ(Get<Text>("HUD/Coins/CoinsText")->text, "35");
  EXPECT_TRUE(log->Contains("NullReferenceException: Object reference not set to an instance of an object"))
      << "the missing ad service is logged as an exception";
}

TEST_F(Fuel, SceneStart_ShowsTheStoredBalance) {
  eng->prefs().SetInt("coins", 1234);
  LoadLevel();
  EXPECT_EQ(Get<Text>("HUD/Coins/CoinsText")->text, "1234");
}


TEST_F(Fuel, VideoCoins_AtTheTopOfTheIntRange_StopThere) {
  eng->prefs().SetInt("coins", std::numeric_limits<int>::max() - 5);
  LoadLevel();
  // Only 5 coins fit below the maximum, so the other 25 are dropped instead of wrapping to a
  // negative balance.
  fuel()->_30Coins(30);
  EXPECT_EQ(Coins(), std::numeric_limits<int>::max());
}

}  // namespace
