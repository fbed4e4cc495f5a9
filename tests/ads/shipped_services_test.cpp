/*
 * Runs the shipped Splash scene with its real objects and follows it into the main menu, with
 * analytics and cross-promotion requests pointed at the test's own server. StartGame writes the
 * settings and loads the splash; the tests then let eleven seconds of game time pass, by which
 * point MainMenu must be the active scene. The checks cover the service objects that outlive the
 * scene change, the in-house ad window and the ads test panel.
 */
#include <gtest/gtest.h>

#include "ads/adds.h"
#include "ads/adds_calling.h"
#include "ads/ads_fixture.h"
#include "ads/app_lovin_ads_manager.h"
#include "ads/cross_promo_controller.h"
#include "ads/do_ads_test.h"
#include "ads/ih_ads_manager.h"
#include "platform/core/scene.h"
#include "platform/device/device.h"
#include "platform/ui/button.h"

using namespace engine;
using testing_support::AdsTest;

namespace {

class ShippedServices : public AdsTest {
 protected:
  // Extra settings go in just before the closing brace and must start with a comma. A test that
  // needs an app to promote calls ServeOneApp first, so that the answer is ready when the splash
  // asks for it.
  void StartGame(const std::string& settings = "") {
    StartServices(R"({"online": true, "httpTimeoutSeconds": 2, "analyticsUrl": ")" + server.Url() +
                  R"(", "crossPromoUrl": ")" + server.Url("/apps.json") + "\"" + settings + "}");
    eng->scenes().LoadNow("Splash");
  }
};

TEST_F(ShippedServices, Splash_StartsTheServicesThatThenLiveThroughTheMenus) {
  ServeOneApp();
  StartGame();
  ASSERT_TRUE(NetworkIdle());
  RunSeconds(11);
  ASSERT_EQ(eng->scenes().activeScene()->name(), "MainMenu");
  EXPECT_TRUE(Find("Ads")->scene()->isSurvivorScene());
  ASSERT_TRUE(AddsCalling::Instance());
  EXPECT_TRUE(AddsCalling::Instance()->_AdsManager);
  IH_AdsManager& slots = *IH_AdsManager::Instance();
  for (CrossPromoController* c : {slots.Big.Get(), slots.Native.Get(), slots.TopBanner.Get(), slots.SmartBanner.Get(),
                                  slots.InHouseAd.Get()}) {
    // Stops the test on an unassigned slot before the next line dereferences it.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Apps.size(), 1u) << c->gameObject().name() << " got the app";
  }
  EXPECT_TRUE(AppLovinAdsManager::Instance()->isInterstitialLoaded());
  EXPECT_TRUE(WindowShown("SmartBanner")) << "the start-up sequence showed the game's banner kind";
  EXPECT_FALSE(WindowShown("Big")) << "no app-open window before the first interstitial of the install";
  // One warning or error anywhere between the splash and the menu fails the test, so the shipped
  // content has to start without either.
  for (const LogEntry& e : log->entries()) EXPECT_EQ(e.level, LogLevel::Info) << e.text;
}

TEST_F(ShippedServices, InHouseWindow_CloseButtonHidesIt) {
  ServeOneApp();
  // Neither network ad kind has anything to show, so ShowAds has to fall back to the in-house
  // window this test wants to close.
  StartGame(R"(, "adNetwork": {"interstitial": {"fill": false}, "rewarded": {"fill": false}})");
  ASSERT_TRUE(NetworkIdle());
  RunSeconds(11);
  prefs().SetInt("Show_Ads", 1);
  AddsCalling::Instance()->ShowAds();
  ASSERT_TRUE(WindowShown("InHouseAd"));
  ASSERT_TRUE(Get<Button>("Ads/InHouseAd/Window/Card/CloseButton")->Press());
  EXPECT_FALSE(WindowShown("InHouseAd"));
}

struct PanelCase {
  const char* name;
  bool debug;
};

class ShippedTestPanel : public ShippedServices, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(ShippedTestPanel, MainMenu_ReachesTheAdsTestPanelOnlyInADebugBuild) {
  // Chosen before the splash loads, so the menu already finds the right kind of build when it
  // starts.
  eng->device().isDebugBuild = GetParam().debug;
  StartGame();
  RunSeconds(11);
  ASSERT_EQ(eng->scenes().activeScene()->name(), "MainMenu");
  EXPECT_EQ(Find("Canvas/AdsTestButton")->activeSelf(), GetParam().debug);
  // A release build ends here: the button is hidden, and the remaining steps need it.
  if (!GetParam().debug) return;
  ASSERT_TRUE(Get<Button>("Canvas/AdsTestButton")->Press());
  EXPECT_TRUE(Find("AdsTestPanel")->activeSelf());
  Step();
  ASSERT_TRUE(Get<Button>("AdsTestPanel/ShowTopBanner")->Press());
  EXPECT_EQ(Adds::Instance()->Banner, Adds::BannerType::TopBanner);
  // The choice has to reach the stored preferences as well as the live Adds object; TopBanner is
  // stored as 1.
  EXPECT_EQ(prefs().GetInt("Banner"), 1);
  ASSERT_TRUE(Get<Button>("AdsTestPanel/CloseButton")->Press());
  EXPECT_FALSE(Find("AdsTestPanel")->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Table, ShippedTestPanel,
                         ::testing::Values(PanelCase{"ReleaseBuild", false}, PanelCase{"DebugBuild", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
