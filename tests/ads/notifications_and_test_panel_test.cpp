/*
 * Checks the reminder that is scheduled when the player leaves the game, and the test panel whose
 * buttons switch ad ids and banner kinds. Reminder tests flip the engine's focus and read the
 * notification service; panel tests start the full ads scene, call the panel's methods and read
 * button colours, preferences, ad ids and ad windows. The panel applies its stored preferences as
 * it starts, so a test has to write them before StartPanel.
 */
#include <gtest/gtest.h>

#include "ads/add_ids.h"
#include "ads/adds.h"
#include "ads/adds_calling.h"
#include "ads/ads_fixture.h"
#include "ads/app_lovin_ads_manager.h"
#include "ads/do_ads_test.h"
#include "ads/do_app_notifications.h"
#include "platform/core/random.h"
#include "platform/services/local_notifications.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

using namespace engine;
using testing_support::AdsTest;
using testing_support::ServicesScene;
using testing_support::ServicesTest;

namespace {

// ---------------------------------------------------------------- return reminder

class Reminder : public ServicesTest {
 protected:
  // Loads one object with the reminder and one with the controller. The texts must be a complete
  // JSON array, since they are pasted into the scene as they are.
  void StartReminder(const std::string& texts) {
    StartServices();
    // Seeded before the scene loads, so the text picked is the same on every run.
    engine::Random::Seed(3);
    LoadJson(R"({"scene": "R", "objects": [
      {"id": 1, "name": "Reminder", "components": [{"type": "DOAppNotifications", "fields": {
        "messeges": {"new": "AppNotifications", "fields": {"Notifications": )" + texts + R"(}}}}]},
      {"id": 2, "name": "Template"},
      {"id": 3, "name": "Controller", "components": [{"type": "NotificationController", "fields": {
        "NotificationsTemplate": {"ref": 2}}}]}]})");
    Step();
  }
  LocalNotifications& notes() { return *LocalNotifications::Instance(); }
  DOAppNotifications& reminder() { return *Get<DOAppNotifications>("Reminder"); }
};

// The test accepts any of the three texts and checks that the index, the stored message and the
// sent text agree. Three hours is 180 minutes.
TEST_F(Reminder, LosingFocus_SchedulesOneReminderThreeHoursAheadWithARandomText) {
  StartReminder(R"(["Your rickshaw misses you!", "Passengers are waiting.", "Fuel is cheap today."])");
  eng->SetFocus(false);
  EXPECT_EQ(notes().pending, 1);
  EXPECT_EQ(notes().lastTitle, "Rickshaw Driver");
  EXPECT_EQ(notes().lastDelayMinutes, 180);
  EXPECT_EQ(notes().lastText, reminder().messege);
  const char* texts[] = {"Your rickshaw misses you!", "Passengers are waiting.", "Fuel is cheap today."};
  // The bounds are fatal assertions because the index is used on a plain array just below.
  ASSERT_GE(reminder().index, 0);
  ASSERT_LT(reminder().index, 3);
  EXPECT_EQ(reminder().messege, texts[reminder().index]);
}

// Checks twice: nothing is pending after the return, and a later run of the game logs no delivery,
// which would be written as title, then text.
TEST_F(Reminder, ReturningWithinThreeHours_CancelsItSoNothingIsDelivered) {
  StartReminder(R"(["Come back!"])");
  eng->SetFocus(false);
  eng->SetFocus(true);
  EXPECT_EQ(notes().pending, 0);
  Restart();
  StartServices();
  EXPECT_FALSE(log->Contains("Notification: Rickshaw Driver: Come back!"));
}

// Repeated because a single random draw could give 0 by luck. Focus returns each round so that
// every loss of focus starts afresh.
TEST_F(Reminder, OneText_IsAlwaysTheOneAtIndexZero) {
  StartReminder(R"(["Come back!"])");
  for (int i = 0; i < 5; ++i) {
    eng->SetFocus(false);
    EXPECT_EQ(reminder().index, 0);
    EXPECT_EQ(notes().lastText, "Come back!");
    eng->SetFocus(true);
  }
}

// With an empty list there is no valid index to draw, so losing focus must schedule nothing.
TEST_F(Reminder, NoTexts_SendsNothing) {
  StartReminder("[]");
  eng->SetFocus(false);
  EXPECT_EQ(notes().pending, 0);
}

// The old notification is queued before the scene exists, so only the start of that scene can
// remove it. The empty text list keeps the reminder from adding one of its own. The copy hangs
// below the controller, as its path shows.
TEST_F(Reminder, Controller_CopiesItsTemplateAndCancelsWhatWasPending) {
  StartServices();
  notes().SendNotification("A", "old", 180, "", "", "");
  StartReminder("[]");
  EXPECT_EQ(notes().pending, 0);
  EXPECT_NE(Find("Controller/Template(Clone)"), nullptr);
}

// ---------------------------------------------------------------- test panel

class TestPanel : public AdsTest {
 protected:
  // Builds the panel with its eight buttons and the native panel. The app must be on the server
  // before StartAds loads the scene.
  void StartPanel() {
    ServeOneApp();
    std::string buttons;
    // Raised before each use, so the buttons get ids 101 to 108 in list order. The refs in the
    // Panel object depend on that order; a new name in the middle would shift every button after
    // it.
    int id = 100;
    for (const char* b : {"AppOpen", "BannerId", "InterstitialId", "RewardedId", "NativeId", "Top", "Smart", "Off"})
      buttons += ", {\"id\": " + std::to_string(++id) + ", \"name\": \"" + b +
                 R"(", "components": [{"type": "Image"}, {"type": "Button"}]})";
    ServicesScene scene;
    // The native panel starts inactive, so its window stays closed until a test toggles it.
    scene.extra = R"({"id": 100, "name": "NativePanel", "active": false, "components": [{"type": "NativeAdsController"}]})" +
                  buttons + R"(, {"id": 120, "name": "Panel", "components": [{"type": "DOAdsTest", "fields": {
        "NativeAdsController": {"ref": 100}, "AppOpenButton": {"ref": 101}, "BannerButton": {"ref": 102},
        "InterstitialButton": {"ref": 103}, "RewardedButton": {"ref": 104}, "NativeButton": {"ref": 105},
        "ShowTopBanner": {"ref": 106}, "ShowSmartBanner": {"ref": 107}, "DisableBanner": {"ref": 108}}}]})";
    StartAds("", scene);
  }
  DOAdsTest& panel() { return *Get<DOAdsTest>("Panel"); }
  // Compares red with green instead of exact shades, so any greenish or reddish tint will do.
  // Equal channels, as in an untouched white image, give "white".
  std::string Colour(const char* button) {
    Color c = Get<Image>(button)->color;
    if (c.g > c.r) return "green";
    if (c.r > c.g) return "red";
    return "white";
  }
};

// A stored preference value, the colour each of the three banner buttons must take, and the banner
// kind that must result.
struct BannerStatusCase {
  const char* name;
  int stored;
  const char *top, *smart, *off;
  Adds::BannerType kind;
};

class TestPanelBanner : public TestPanel, public ::testing::WithParamInterface<BannerStatusCase> {};

TEST_P(TestPanelBanner, Start_AppliesTheStoredBannerKind) {
  const BannerStatusCase& c = GetParam();
  // Written before the panel exists, because its start reads the value once and applies it.
  prefs().SetInt("Banner", c.stored);
  StartPanel();
  EXPECT_EQ(Colour("Top"), c.top);
  EXPECT_EQ(Colour("Smart"), c.smart);
  EXPECT_EQ(Colour("Off"), c.off);
  EXPECT_EQ(Adds::Instance()->Banner, c.kind);
}

// For known values exactly one button is green: 0 lights Off, 1 lights Top and 2 lights Smart.
INSTANTIATE_TEST_SUITE_P(
    Table, TestPanelBanner,
    ::testing::Values(BannerStatusCase{"None", 0, "red", "red", "green", Adds::BannerType::None},
                      BannerStatusCase{"Top", 1, "green", "red", "red", Adds::BannerType::TopBanner},
                      BannerStatusCase{"Smart", 2, "red", "green", "red", Adds::BannerType::SmartBanner},
                      // The scene's kind stays (None) and the buttons keep their colours.
                      BannerStatusCase{"Unknown", 7, "white", "white", "white", Adds::BannerType::None}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes the same number as the stored value, 2 for the smart banner. ShowBanner is then called
// through another object, which shows that the kind is shared and not kept in the panel.
TEST_F(TestPanel, BannerButton_StoresTheKindAndEveryLaterShowBannerUsesIt) {
  StartPanel();
  panel().ToggleBanner(2);
  EXPECT_EQ(prefs().GetInt("Banner"), 2);
  EXPECT_EQ(Adds::Instance()->Banner, Adds::BannerType::SmartBanner);
  AddsCalling::Instance()->ShowBanner();
  EXPECT_TRUE(WindowShown("SmartBanner"));
}

// The button changes only the shared id. The manager took its copy when it started, so the change
// cannot reach it while it runs.
TEST_F(TestPanel, InterstitialIdButton_SwapsToTheTestIdAndBack) {
  StartPanel();
  // Copied before the toggle overwrites the shared id.
  std::string real = AddIds::AppLovinInterstitialId;
  panel().ToggleInterstitialID();
  EXPECT_EQ(Colour("InterstitialId"), "green");
  EXPECT_EQ(AddIds::AppLovinInterstitialId, DOAdsTest::kTestInterstitialId);
  EXPECT_EQ(AppLovinAdsManager::Instance()->adUnitId, real) << "the running manager keeps the ids it copied";
  panel().ToggleInterstitialID();
  EXPECT_EQ(Colour("InterstitialId"), "red");
  EXPECT_EQ(AddIds::AppLovinInterstitialId, "");
}

// All three buttons are pressed before anything is checked, so a press that wrote to another
// button's id would be noticed.
TEST_F(TestPanel, OtherIdButtons_SwapTheirIds) {
  StartPanel();
  panel().ToggleBannerID();
  panel().ToggleRewardedID();
  panel().ToggleNativeBannerID();
  EXPECT_EQ(AddIds::AppLovinBannerId, DOAdsTest::kTestBannerId);
  EXPECT_EQ(AddIds::AppLovinRVId, DOAdsTest::kTestRewardedId);
  EXPECT_EQ(AddIds::AppLovinNativeBannerId, DOAdsTest::kTestBannerId) << "the native button uses the banner test id";
  for (const char* b : {"BannerId", "RewardedId", "NativeId"}) EXPECT_EQ(Colour(b), "green") << b;
}

// The colours run opposite to the id buttons: this one is green while off and red while on. The
// state is stored as 1 under "ToggleAO".
TEST_F(TestPanel, AppOpenToggle_IsRedWhileOnAndPersists) {
  StartPanel();
  EXPECT_EQ(Colour("AppOpen"), "green");
  panel().ToggleAppOpenID();
  EXPECT_EQ(prefs().GetInt("ToggleAO"), 1);
  EXPECT_EQ(Colour("AppOpen"), "red");
  panel().ToggleAppOpenID();
  EXPECT_EQ(Colour("AppOpen"), "green");
}

// Activating the native panel is enough to open the native window; the button does nothing to the
// window itself.
TEST_F(TestPanel, LoggerAndNativePanelToggles) {
  StartPanel();
  panel().ToggleAdmobLogger();
  EXPECT_TRUE(AppLovinAdsManager::Instance()->ShowDebug);
  panel().ToggleNativeAdsController();
  EXPECT_TRUE(Find("NativePanel")->activeSelf());
  EXPECT_TRUE(WindowShown("Native"));
  // With no banner kind set, an open native panel also shows the smart banner. Closing it first
  // means the window seen at the end comes from ShowInhouse.
  panel().ToggleNativeAdsController();
  EXPECT_FALSE(WindowShown("Native"));
  panel().ShowInhouse();
  EXPECT_TRUE(WindowShown("SmartBanner"));
}

}  // namespace
