/*
 * Follows AppLovinAdsManager through loading, showing and reloading ads, and through the in-house
 * windows that stand in when a network ad can't be had. Most of the behaviour is a matter of time:
 * a load takes one second by default, a reload waits one second before it asks, and a failed
 * banner is replaced a tenth of a second later. Tests therefore run the engine to just before and
 * just after each mark. Prefs and served apps are set before the scene starts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/adds_calling.h"
#include "ads/ads_fixture.h"
#include "ads/app_lovin_ads_manager.h"

using namespace engine;
using testing_support::AdsTest;
using testing_support::ServicesScene;

namespace {

class Manager : public AdsTest {
 protected:
  AppLovinAdsManager& manager() { return *AppLovinAdsManager::Instance(); }
  int Shown(const std::string& screen) {
    std::vector<std::string> s = Screens();
    return static_cast<int>(std::count(s.begin(), s.end(), screen));
  }
};

TEST_F(Manager, Start_LoadsBothFormatsOnceTheSdkIsUpAndLogsThem) {
  StartAds();
  RunSeconds(1.2);
  EXPECT_TRUE(manager().isInterstitialLoaded());
  EXPECT_TRUE(manager().isRewardedLoaded());
  EXPECT_TRUE(log->Contains("AdNetwork: SDK initialised"));
  EXPECT_EQ(log->Count("Loaded Inter"), 1);
  EXPECT_EQ(log->Count("Loaded Rewarded"), 1);
}

// Five seconds would leave room for several more attempts, so a single "No fill" shows there was
// no second one.
TEST_F(Manager, LoadFailure_LogsTheSdksErrorAndIsNotRetriedByItself) {
  StartAds(R"(, "adNetwork": {"interstitial": {"fill": false}})");
  RunSeconds(5);
  EXPECT_EQ(log->Count("No fill"), 1);
  EXPECT_FALSE(manager().isInterstitialLoaded());
}

// StartAds isn't used because it runs on until the downloads are done, by which time the SDK would
// be up.
TEST_F(Manager, BeforeTheSdkIsUp_RequestsFallToTheInHouseWindowAndEachStartsAReload) {
  ServeOneApp();
  prefs().SetInt("Show_Ads", 1);
  // The SDK reports itself up only in the frame after the manager started; catch the frame before.
  StartServices(R"({"online": true, "analyticsUrl": ")" + server.Url() + R"("})");
  sdk = Get<AdNetworkSdk>("AdNetwork");
  ServicesScene scene;
  scene.descriptorUrl = server.Url("/apps.json");
  LoadJson(scene.Json());
  Step();
  ASSERT_FALSE(sdk->IsInitialized());
  EXPECT_EQ(sdk->Interstitial.OnAdLoadedEvent.size(), 0u) << "no handler before the SDK is up";
  AddsCalling::Instance()->ShowAds();
  EXPECT_EQ(sdk->showing, "");
  ASSERT_TRUE(NetworkIdle());
  // One second of waiting for the reload and one for the load fit into 2.5.
  RunSeconds(2.5);
  EXPECT_TRUE(manager().isInterstitialLoaded());
  EXPECT_TRUE(manager().isRewardedLoaded());
}

// The flag canShowAppOpen stays false from the showing of the ad until a second after it closes,
// which keeps the focus change in between from opening the window. The new ad takes one more
// second to load.
TEST_F(Manager, AClosedInterstitial_ReloadsOneSecondLaterAndItsFocusReturnShowsNoAppOpenWindow) {
  ServeOneApp();
  prefs().SetInt("Show_Ads", 1);
  StartAds();
  RunSeconds(1.2);
  AddsCalling::Instance()->ShowAds();
  Step();
  EXPECT_FALSE(manager().canShowAppOpen);
  EXPECT_FALSE(manager().isInterstitialLoaded());
  sdk->CloseAd();
  eng->SetFocus(false);
  eng->SetFocus(true);
  Step();
  EXPECT_FALSE(WindowShown("Big")) << "returning from a full-screen ad shows no app-open window";
  RunSeconds(0.9);
  EXPECT_FALSE(manager().canShowAppOpen);
  RunSeconds(0.2);
  EXPECT_TRUE(manager().canShowAppOpen);
  RunSeconds(1.1);
  EXPECT_TRUE(manager().isInterstitialLoaded()) << "the reload loaded a new one";
}

// The window follows each focus change at once, without a step. The pref is read again on every
// return, so setting it to 0 while the window is open takes effect at the next one.
TEST_F(Manager, LeavingAndReturning_HidesTheAppOpenWindowThenShowsItAgain) {
  ServeOneApp();
  prefs().SetInt("Show_Ads", 1);
  StartAds();
  AddsCalling::Instance()->ShowAppOpenAd();
  ASSERT_TRUE(WindowShown("Big"));
  eng->SetFocus(false);
  EXPECT_FALSE(WindowShown("Big"));
  eng->SetFocus(true);
  EXPECT_TRUE(WindowShown("Big"));
  prefs().SetInt("Show_Ads", 0);
  eng->SetFocus(false);
  eng->SetFocus(true);
  EXPECT_FALSE(WindowShown("Big")) << "only with Show_Ads 1";
}

// Counted from the end of StartAds, the first reload is due at 1.5 s and the second, asked for at
// 1.0 s, at 2.0 s. Loads take no time here, so an ad at the 1.9 s check would mean the first
// reload had still run.
TEST_F(Manager, TwoReloadsHalfASecondApart_LoadOnceOneSecondAfterTheSecond) {
  StartAds(R"(, "adNetwork": {"interstitial": {"fill": false, "loadSeconds": 0}, "rewarded": {"fill": false, "loadSeconds": 0}})");
  RunSeconds(0.5);
  sdk->interstitialFill = sdk->rewardedFill = true;
  manager().LoadAds();
  RunSeconds(0.5);
  manager().LoadAds();
  RunSeconds(0.9);
  EXPECT_FALSE(manager().isInterstitialLoaded()) << "the first reload was replaced";
  RunSeconds(0.2);
  EXPECT_TRUE(manager().isInterstitialLoaded());
  EXPECT_TRUE(manager().isRewardedLoaded());
}

// By 3.5 s the video has ended by itself. The coins stay at 10 because payment is up to the
// caller, as with WatchVideo in the menu.
TEST_F(Manager, RewardedVideo_TheRewardNotificationGrantsNothing) {
  prefs().SetInt("coins", 10);
  StartAds();
  RunSeconds(1.2);
  manager().ShowRewardedAd();
  RunSeconds(3.5);
  EXPECT_EQ(sdk->showing, "");
  EXPECT_EQ(prefs().GetInt("coins"), 10);
}

struct BannerFallbackCase {
  const char* kind;
  const char* slot;  // the in-house slot that stands in, or ""
};

class ManagerBanner : public Manager, public ::testing::WithParamInterface<BannerFallbackCase> {};

// The load fails within one step, but the in-house banner comes only after the delay, so both
// slots are still hidden at the first check.
TEST_P(ManagerBanner, WithoutABannerUnit_TheInHouseBannerOfTheKindShowsATenthOfASecondLater) {
  ServeOneApp();
  ServicesScene scene;
  scene.banner = GetParam().kind;
  StartAds("", scene);
  ForgetHits();
  manager().ShowBanner();
  Step();
  EXPECT_TRUE(log->Contains("Invalid ad unit id"));
  for (const char* s : {"TopBanner", "SmartBanner"}) EXPECT_FALSE(WindowShown(s));
  RunSeconds(0.15);
  std::string slot = GetParam().slot;
  for (const char* s : {"TopBanner", "SmartBanner"}) EXPECT_EQ(WindowShown(s), slot == s) << s;
  // A second call fails again; its handlers were subscribed once, so one more in-house banner.
  manager().ShowBanner();
  RunSeconds(0.2);
  // Each in-house banner shown reports its app as one hit. Two calls give two; handlers subscribed
  // again by the second call would give three.
  EXPECT_EQ(static_cast<int>(NewScreens().size()), slot.empty() ? 0 : 2) << "one in-house banner per failed load";
}

INSTANTIATE_TEST_SUITE_P(Table, ManagerBanner,
                         ::testing::Values(BannerFallbackCase{"TopBanner", "TopBanner"},
                                           BannerFallbackCase{"SmartBanner", "SmartBanner"},
                                           BannerFallbackCase{"None", ""}),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST_F(Manager, NetworkBannerLoaded_HidesTheInHouseBanners) {
  ServeOneApp();
  ServicesScene scene;
  scene.banner = "TopBanner";
  // With a unit id the network load can succeed, unlike in the fallback cases.
  StartAds(R"(, "account": {"bannerUnitId": "banner-1"})", scene);
  // Puts the in-house banner up first, so that there is something for the loaded network banner to
  // hide.
  AddsCalling::Instance()->ShowBanner();
  ASSERT_TRUE(WindowShown("TopBanner"));
  manager().ShowBanner();
  RunSeconds(1.1);
  EXPECT_TRUE(log->Contains("Loaded Banner"));
  EXPECT_FALSE(WindowShown("TopBanner"));
  ASSERT_EQ(sdk->visibleViews().size(), 1u);
  EXPECT_EQ(sdk->visibleViews()[0].position, AdViewPosition::TopCenter);
}

// NativeStatus is true right after the request and drops once the load has failed, a step later.
// The in-house window follows after the same short delay as the banners.
TEST_F(Manager, WithoutAnMrecUnit_TheInHouseNativeWindowStandsIn) {
  ServeOneApp();
  StartAds();
  manager().ShowNativeBanner();
  EXPECT_TRUE(manager().NativeStatus());
  Step();
  EXPECT_FALSE(manager().NativeStatus());
  RunSeconds(0.15);
  EXPECT_TRUE(WindowShown("Native"));
  EXPECT_FALSE(log->Contains("Loaded MREC"));
}

TEST_F(Manager, Logger_WritesOnlyWithShowDebug) {
  StartAds();
  manager().Logger("diagnostic");
  EXPECT_FALSE(log->Contains("diagnostic"));
  // The flag is read on each call, so it can be switched on while the game runs.
  manager().ShowDebug = true;
  manager().Logger("diagnostic");
  EXPECT_TRUE(log->Contains("diagnostic"));
}

// Runs through start, loading and a whole rewarded video before reading the log, so messages from
// each stage are searched. The account values must not be empty: find returns 0 for an empty
// string, and the check would fail on any entry.
TEST_F(Manager, UnitIdsAndKey_NeverReachTheLog) {
  StartAds();
  RunSeconds(1.2);
  AddsCalling::Instance()->ShowRewardedAds();
  RunSeconds(4);
  const AccountConfig& account = services().config().account;
  for (const LogEntry& e : log->entries())
    for (const std::string& secret : {account.sdkKey, account.interstitialUnitId, account.rewardedUnitId,
                                      account.propertyId})
      EXPECT_EQ(e.text.find(secret), std::string::npos) << e.text;
}

}  // namespace
