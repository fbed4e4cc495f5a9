/*
 * Drives the PopupView through a one-object menu scene and checks what the player sees, which link
 * the device is asked to open and what reaches the log. The fixture starts the services on a local
 * server first and loads the scene after that, since the view acts as its scene starts. From there
 * each test steps game time and presses buttons in the shared NativeDialog. The stored CanShowRate
 * value decides whether a start may ask for a rating, so tests that want the prompt at once set it
 * before the menu starts.
 */
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "ads/popup_view.h"
#include "platform/device/device.h"
#include "platform/services/native_dialog.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

using namespace engine;
using testing_support::AdsTest;

namespace {

class RatePrompt : public AdsTest {
 protected:
  // The menu scene with its PopupView (and the hit sender the prompt reports through).
  void StartMenu(const std::string& settings = "", bool sender = true) {
    // The settings text is pasted in before the closing brace, so it must begin with a comma. The
    // offline tests repeat the "online" key this way and depend on the later value winning.
    StartServices(R"({"online": true, "analyticsUrl": ")" + server.Url() + "\"" + settings + "}");
    // Set before the scene loads, so that requests made during its start are seen too.
    services().http().observer = [this](const std::string& url) { sent.push_back(url); };
    LoadMenu(sender);
  }
  void LoadMenu(bool sender = true) {
    // With sender false the GoogleAnalytics component is left out of the object, which leaves the
    // prompt nothing to report through.
    LoadJson(std::string(R"({"scene": "MainMenu", "objects": [{"id": 1, "name": "Popup", "components": [{"type": "PopupView"})") +
             (sender ? R"(, {"type": "GoogleAnalytics"})" : "") + "]}]}");
  }
  bool DialogOpen() { return Find("NativeDialog")->activeSelf(); }
  std::string Title() { return Get<Text>("NativeDialog/Title")->text; }
  bool Click(const std::string& label) { return Get<Button>("NativeDialog/Buttons/" + label)->Press(); }
};

TEST_F(RatePrompt, FirstStartOfAnInstall_ShowsNothingButTheNextStartAsksAfterThreeSeconds) {
  StartMenu();
  RunSeconds(4);
  EXPECT_FALSE(DialogOpen());
  // The first start leaves a 1 behind, and that is what lets the second start ask.
  EXPECT_EQ(prefs().GetInt("CanShowRate"), 1);
  EXPECT_TRUE(Screens().empty());

  LoadMenu();  // the menu's scene starts again
  // 2.9 and then 0.2 seconds bracket the three-second delay: still closed at 2.9, open by 3.1.
  RunSeconds(2.9);
  EXPECT_FALSE(DialogOpen());
  RunSeconds(0.2);
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(Title(), "Like this game?");
  EXPECT_EQ(Get<Text>("NativeDialog/Message")->text, "Please take a moment to rate it. Thanks for your support!");
  EXPECT_EQ(Screens(), std::vector<std::string>{"RUR"});
}

struct RateLinkCase {
  const char* name;
  int amazon;
  const char* link;
};

class RateLinks : public RatePrompt, public ::testing::WithParamInterface<RateLinkCase> {};

TEST_P(RateLinks, RateNow_OpensTheStoreOfThisBuildAndIsLogged) {
  prefs().SetInt("CanShowRate", 1);
  prefs().SetInt("AmazonAds", GetParam().amazon);
  StartMenu();
  RunSeconds(3.1);
  ASSERT_TRUE(Click("Rate Now"));
  EXPECT_EQ(eng->device().openedUrls().back(), GetParam().link);
  EXPECT_TRUE(log->Contains("Rate Button pressed"));
  EXPECT_FALSE(DialogOpen());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RateLinks,
    ::testing::Values(RateLinkCase{"AndroidStore", 0, "https://play.google.com/store/apps/details?id=com.kestavel.rickshaw"},
                      RateLinkCase{"AmazonStore", 1, "amzn://apps/android?p=com.kestavel.rickshaw"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RatePrompt, Later_IsLoggedAndOpensNothing) {
  prefs().SetInt("CanShowRate", 1);
  StartMenu();
  RunSeconds(3.1);
  EXPECT_EQ(Find("NativeDialog/Buttons")->transform().children().size(), 2u) << "no decline button: its label is empty";
  ASSERT_TRUE(Click("Later"));
  EXPECT_TRUE(log->Contains("Remind Button pressed"));
  EXPECT_TRUE(eng->device().openedUrls().empty());
}

TEST_F(RatePrompt, YesNoAnswers_AreLogged) {
  StartMenu();
  NativeDialog::Instance()->ShowDialog("Q", "?", "Yes", "No");
  ASSERT_TRUE(Click("Yes"));
  Step();
  NativeDialog::Instance()->ShowDialog("Q", "?", "Yes", "No");
  ASSERT_TRUE(Click("No"));
  EXPECT_TRUE(log->Contains("Yes button pressed"));
  EXPECT_TRUE(log->Contains("No button pressed"));
}

TEST_F(RatePrompt, Disabled_ItNoLongerHearsTheDialogs) {
  StartMenu();
  // The dialog belongs to another object and still takes the press; only the view's log line has
  // to be missing.
  Find("Popup")->SetActive(false);
  NativeDialog::Instance()->ShowMessageBox("T", "M");
  ASSERT_TRUE(Click("Ok"));
  EXPECT_FALSE(log->Contains("Ok button Clicked"));
}

TEST_F(RatePrompt, WithoutAConnection_TheMessageBoxShowsOnTheFirstFrameOncePerRun) {
  StartMenu(R"(, "online": false)");
  Step();
  ASSERT_TRUE(DialogOpen());
  EXPECT_EQ(Title(), "No Internet!");
  EXPECT_EQ(Get<Text>("NativeDialog/Message")->text, "Please connect to internet and try again.");
  ASSERT_TRUE(Click("Ok"));
  EXPECT_TRUE(log->Contains("Ok button Clicked"));
  // The connection returns for a frame and drops again, so the second scene start is offline just
  // like the first, and only the memory of the earlier warning can keep the box closed. One second
  // is also too short for the rate prompt to open the same dialog.
  eng->device().internetReachable = true;
  Step();
  eng->device().internetReachable = false;
  LoadMenu();  // another scene start, another PopupView
  RunSeconds(1);
  EXPECT_FALSE(DialogOpen()) << "once per run";
}

TEST_F(RatePrompt, ANewRun_WarnsAgain) {
  StartMenu(R"(, "online": false)");
  Step();
  ASSERT_TRUE(DialogOpen());
  Restart();
  StartServices(R"({"online": false})");
  LoadMenu();
  Step(2);
  EXPECT_TRUE(DialogOpen());
}

TEST_F(RatePrompt, FailingReport_IsLoggedAsAnalyticsError) {
  prefs().SetInt("CanShowRate", 1);
  // The prompt must open even though its report cannot be sent.
  StartMenu("", false);
  RunSeconds(3.1);
  EXPECT_TRUE(DialogOpen());
  EXPECT_TRUE(log->Contains("Analytics Error"));
}

}  // namespace
