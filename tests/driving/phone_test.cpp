/*
 * Exercises the in-game phone in a small level built by LoadLevel with a chosen number of rides.
 * Tests open the phone through its button, then call its methods directly to accept, cancel or
 * start a ride, and read the result from which HUD objects are active. Accepting through the map
 * and cancelling both use up an offer and move the same counter, which the hint and the failure on
 * the last cancel depend on. Stored values are written before LoadLevel so that the level starts
 * with them.
 */
#include <gtest/gtest.h>

#include "driving/fuel_manager.h"
#include "driving/mobile_controller.h"
#include "driving/mobile_manager.h"
#include "platform/persist/prefs_store.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "support/level_fixture.h"

using namespace engine;
using testing_support::LevelTest;

namespace {

class Phone : public LevelTest {
 protected:
  // Shows the button itself, so a test can reopen the phone without sitting through the wait after
  // a cancel. A failed assert here leaves Open but not the calling test.
  void Open() {
    Find("HUD/PhoneButton")->SetActive(true);
    ASSERT_TRUE(Click("HUD/PhoneButton"));
  }
  // Physics forces do not move a kinematic body, so this tells whether the rickshaw is being held.
  bool Kinematic() const { return Get<Rigidbody>("Rikshaw")->isKinematic(); }
  bool FailedWithCancel() const {
    // The text is compared as well as the panel, so a level that failed for another reason does
    // not pass as a cancel.
    return Active("HUD/FailedPanel") &&
           Get<Text>("HUD/FailedPanel/FailedText")->text == "You Cancelled all Rides there are no further Rides";
  }
};

TEST_F(Phone, Open_HoldsRickshawAndShowsScreen) {
  LoadLevel();
  Open();
  EXPECT_TRUE(Active("HUD/Phone"));
  EXPECT_TRUE(Kinematic());
  phone()->acceptRide();
  EXPECT_FALSE(Active("HUD/Phone/AppMain/Offer"));
  EXPECT_TRUE(Active("HUD/Phone/AppMain/App"));
}

TEST_F(Phone, CancelTwice_TwoRides_FailsOnTheSecond) {
  LoadLevel({.rides = 2});
  Open();
  phone()->cancelRide();
  EXPECT_FALSE(FailedWithCancel());
  EXPECT_FALSE(Active("HUD/Phone"));
  EXPECT_FALSE(Active("HUD/PhoneButton"));
  EXPECT_FALSE(Kinematic());
  Open();
  phone()->cancelRide();
  EXPECT_TRUE(FailedWithCancel());
}

TEST_F(Phone, CancelThenWaitTen_MapStartsRideTaskOne) {
  LoadLevel({.rides = 2});
  Open();
  phone()->cancelRide();
  // 9.9 s and then 0.2 s more checks both sides of the ten second mark and leaves room for whole
  // frames.
  RunSeconds(9.9);
  EXPECT_FALSE(Active("HUD/PhoneButton"));
  RunSeconds(0.2);
  EXPECT_TRUE(Active("HUD/PhoneButton"));
  ASSERT_TRUE(Click("HUD/PhoneButton"));
  phone()->acceptRide();
  // The cancel used the first offer, so the map starts the second ride and counter goes from 1 to
  // 2.
  phone()->mapButton();
  EXPECT_TRUE(Active("Level1/Rides/Ride2"));
  EXPECT_FALSE(Active("Level1/Rides/Ride1"));
  EXPECT_EQ(phone()->counter, 2);
  EXPECT_FALSE(Active("HUD/Phone"));
  EXPECT_FALSE(Active("HUD/PhoneButton"));
  EXPECT_FALSE(Active("HUD/Phone/AppMain/App"));
  EXPECT_TRUE(Active("HUD/Phone/AppMain/Offer")) << "the next opening shows an offer again";
  EXPECT_FALSE(Kinematic());
}

TEST_F(Phone, MapThenCancel_TwoRides_CancelUsesUpTheLastOffer) {
  LoadLevel({.rides = 2});
  Open();
  phone()->acceptRide();
  phone()->mapButton();
  EXPECT_TRUE(Active("Level1/Rides/Ride1"));
  // The map used the first of two offers. The cancel below takes the second, and the level fails
  // even though Ride1 was already started.
  EXPECT_EQ(phone()->counter, 1);
  Open();
  phone()->cancelRide();
  EXPECT_TRUE(FailedWithCancel());
}

struct HintCase {
  const char* name;
  int activity;
  int phoneTutorial;
  bool shown;
};

class PhoneHint : public Phone, public ::testing::WithParamInterface<HintCase> {};

TEST_P(PhoneHint, FirstOpening_ShowsTutorialPanelOnlyOnFreshFirstLevel) {
  const HintCase& c = GetParam();
  // The stored Activity and the levelIndex given to LoadLevel must agree, so both come from the
  // same case.
  eng->prefs().SetInt("Activity", c.activity);
  eng->prefs().SetInt("tutorial", c.phoneTutorial);
  LoadLevel({.levelIndex = c.activity});
  Open();
  EXPECT_EQ(Active("HUD/PhoneHint"), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Table, PhoneHint,
                         ::testing::Values(HintCase{"FreshFirstLevel", 0, 0, true},
                                           HintCase{"PhoneTutorialDone", 0, 1, false},
                                           HintCase{"SecondLevel", 1, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Phone, AfterCancelOrRide_HintNoLongerShown) {
  // Three rides leave offers over after the cancel, so the phone can be opened again without
  // failing the level.
  LoadLevel({.rides = 3});
  Open();
  EXPECT_TRUE(Active("HUD/PhoneHint"));
  phone()->cancelRide();
  EXPECT_FALSE(Active("HUD/PhoneHint"));
  Open();
  EXPECT_FALSE(Active("HUD/PhoneHint")) << "counter is no longer 0";
}

TEST_F(Phone, TutorialPref_IncrementsPhoneKeyOnly) {
  // The keys "tutorial" and "Tutorial" differ only in case and are separate values. The stored
  // number goes from 2 to 3 while the field reads 1, so the field is not a copy of the stored
  // number.
  eng->prefs().SetInt("tutorial", 2);
  LoadLevel();
  phone()->TutorialPref();
  EXPECT_EQ(phone()->tutorial, 1);
  EXPECT_EQ(eng->prefs().GetInt("tutorial"), 3);
  EXPECT_EQ(eng->prefs().GetInt("Tutorial"), 0);
}

TEST_F(Phone, CheckOnpump_ActsOnlyWithFuelOfferAndButtonShown) {
  LoadLevel();
  // The same call is made with neither condition met, then one, then both, and only the last may
  // hide AppMain.
  phone()->CheckOnpump(false);
  EXPECT_TRUE(Active("HUD/Phone/AppMain")) << "fuel offer closed: nothing happens";
  Find("HUD/FuelPanel")->SetActive(true);
  phone()->CheckOnpump(false);
  EXPECT_TRUE(Active("HUD/Phone/AppMain")) << "phone button hidden: nothing happens";
  Find("HUD/PhoneButton")->SetActive(true);
  phone()->CheckOnpump(false);
  EXPECT_FALSE(Active("HUD/Phone/AppMain"));
  Find("HUD/FuelPanel")->SetActive(false);
  phone()->Mobileuitrue();
  EXPECT_TRUE(Active("HUD/Phone/AppMain"));
}

TEST_F(Phone, FirstTutorial_ShowsFirstHintAfterFiveSeconds) {
  LoadLevel();
  phone()->On_Firsttutorial();
  RunSeconds(4.9);
  EXPECT_FALSE(Active("HUD/FirstHint"));
  RunSeconds(0.2);
  EXPECT_TRUE(Active("HUD/FirstHint"));
}

struct RatingCase {
  const char* name;
  float before;
  int calls;
  float after;
};

class Rating : public Phone, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(Rating, AddRating_StepsByFifthUpToOne) {
  eng->prefs().SetFloat("rating", GetParam().before);
  LoadLevel();
  for (int i = 0; i < GetParam().calls; ++i) MobileController::Instance()->addRating();
  // Adding 0.2 five times in float need not give exactly 1, and EXPECT_FLOAT_EQ accepts that
  // rounding.
  EXPECT_FLOAT_EQ(eng->prefs().GetFloat("rating"), GetParam().after);
}

// From 0, five steps of 0.2 reach 1 and the two further steps of the seven-call case must not pass
// it. From 0.8 one step reaches 1 and a second changes nothing.
INSTANTIATE_TEST_SUITE_P(Table, Rating,
                         ::testing::Values(RatingCase{"FromZeroFiveTimes", 0, 5, 1},
                                           RatingCase{"FromZeroSevenTimes", 0, 7, 1},
                                           RatingCase{"PointEightOnce", 0.8f, 1, 1},
                                           RatingCase{"PointEightTwice", 0.8f, 2, 1},
                                           RatingCase{"Once", 0, 1, 0.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
