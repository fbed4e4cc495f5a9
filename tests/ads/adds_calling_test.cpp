/*
 * Checks which ad the AddsCalling facade brings up for each request, and what it reports, with a
 * simulated ad network and a local server. A test first sets its prefs and served apps, then
 * starts the services and scene, makes the request and looks at three things: what the network
 * shows, which in-house window is active and which screen names were sent. Timing checks sit just
 * before and just after the expected moment, because the engine is advanced in short runs of
 * seconds.
 */
#include <gtest/gtest.h>

#include "ads/adds.h"
#include "ads/adds_calling.h"
#include "ads/ads_fixture.h"
#include "ads/app_lovin_ads_manager.h"
#include "ads/google_analytics.h"
#include "menus/ui_all.h"
#include "platform/device/device.h"
#include "platform/ui/text.h"

using namespace engine;
using testing_support::AdsTest;
using testing_support::ServicesScene;

namespace {

class Facade : public AdsTest {
 protected:
  AddsCalling& ads() { return *AddsCalling::Instance(); }
  AppLovinAdsManager& manager() { return *AppLovinAdsManager::Instance(); }
  // Starts with the network's formats loaded (or failed) as the fills say.
  void StartWithNetworkAds(bool interstitial, bool rewarded, ServicesScene scene = {}) {
    // The text starts with a comma because StartAds appends it inside an open JSON object. With
    // true and false it reads: , "adNetwork": {"interstitial": {"fill": true}, "rewarded":
    // {"fill": false}}.
    StartAds(std::string(R"(, "adNetwork": {"interstitial": {"fill": )") + (interstitial ? "true" : "false") +
                 R"(}, "rewarded": {"fill": )" + (rewarded ? "true" : "false") + "}}",
             scene);
    // A load takes one second, so 1.2 leaves room for the start-up frames before it. The asserts
    // below end only this helper on failure; the calling test still goes on.
    RunSeconds(1.2);
    ASSERT_EQ(manager().isInterstitialLoaded(), interstitial);
    ASSERT_EQ(manager().isRewardedLoaded(), rewarded);
  }
};

struct DecisionCase {
  const char* name;
  void (AddsCalling::*request)();
  bool interstitialReady, rewardedReady;
  const char* shown;  // what the ad network shows: "", "Interstitial", "Rewarded"
  bool inHouse;       // the in-house stand-in window came up
  // Compared only when inHouse is false; for the in-house rows the test body holds the expected
  // pair itself.
  std::vector<std::string> reports;
};

class FacadeDecisions : public Facade, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(FacadeDecisions, ShowsTheBestReadyAdAndReportsEachFallback) {
  const DecisionCase& c = GetParam();
  ServeOneApp();
  // With the pref at 0 the first ShowAds would show nothing and only set it to 1.
  prefs().SetInt("Show_Ads", 1);
  StartWithNetworkAds(c.interstitialReady, c.rewardedReady);
  // Drops the hits sent during start-up, so that NewScreens holds just what this request caused.
  ForgetHits();
  (ads().*c.request)();
  EXPECT_EQ(sdk->showing, c.shown);
  EXPECT_EQ(WindowShown("InHouseAd"), c.inHouse);
  EXPECT_FALSE(manager().canShowAppOpen) << "no app-open window when the player returns from this ad";
  // Names are compared as they stand in the address, still encoded, hence the plus sign for the
  // space.
  if (c.inHouse) {
    EXPECT_EQ(NewScreens(), (std::vector<std::string>{"Bus+Simulator", "All_Ads_Failed"}))
        << "the in-house window reports its app, then the facade its fallback";
  } else {
    EXPECT_EQ(NewScreens(), c.reports);
  }
}

// An interstitial request falls back to a rewarded ad and reports IntAds_Failed; a rewarded
// request falls back to an interstitial and reports RVIntAds_Failed. Only when neither is loaded
// does the in-house window come up.
INSTANTIATE_TEST_SUITE_P(
    Table, FacadeDecisions,
    ::testing::Values(
        DecisionCase{"ShowAds_InterstitialReady", &AddsCalling::ShowAds, true, true, "Interstitial", false, {}},
        DecisionCase{"ShowAds_OnlyRewardedReady", &AddsCalling::ShowAds, false, true, "Rewarded", false, {"IntAds_Failed"}},
        DecisionCase{"ShowAds_NothingReady", &AddsCalling::ShowAds, false, false, "", true, {}},
        DecisionCase{"ShowInAppsAdds_InterstitialReady", &AddsCalling::ShowInAppsAdds, true, false, "Interstitial", false, {}},
        DecisionCase{"ShowInAppsAdds_OnlyRewardedReady", &AddsCalling::ShowInAppsAdds, false, true, "Rewarded", false,
                     {"IntAds_Failed"}},
        DecisionCase{"ShowRewardedAds_RewardedReady", &AddsCalling::ShowRewardedAds, true, true, "Rewarded", false, {}},
        DecisionCase{"ShowRewardedAds_OnlyInterstitialReady", &AddsCalling::ShowRewardedAds, true, false, "Interstitial",
                     false, {"RVIntAds_Failed"}},
        DecisionCase{"ShowRewardedAds_NothingReady", &AddsCalling::ShowRewardedAds, false, false, "", true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first loads fail, then the network is given ads before the request. The request starts a
// one-second wait, checked at 0.9 and 1.1 s, and the loads then need another second, so both are
// ready by 2.2 s.
TEST_F(Facade, NothingReady_StartsAReloadThatLoadsBothOneSecondLater) {
  prefs().SetInt("Show_Ads", 1);
  StartWithNetworkAds(false, false);
  sdk->interstitialFill = sdk->rewardedFill = true;
  ads().ShowAds();
  RunSeconds(0.9);
  EXPECT_FALSE(manager().canShowAppOpen);
  RunSeconds(0.2);
  EXPECT_TRUE(manager().canShowAppOpen) << "the reload ends one second after it started";
  RunSeconds(1.1);
  EXPECT_TRUE(manager().isInterstitialLoaded());
  EXPECT_TRUE(manager().isRewardedLoaded());
}

// Both formats are loaded, so the empty first result can only come from the pref, which that first
// request raises from 0 to 1.
TEST_F(Facade, FirstInterstitialOfAnInstall_ShowsNothingAndSwitchesAdsOn) {
  StartWithNetworkAds(true, true);
  ForgetHits();
  ads().ShowAds();
  EXPECT_EQ(sdk->showing, "");
  EXPECT_EQ(prefs().GetInt("Show_Ads"), 1);
  ads().ShowAds();
  EXPECT_EQ(sdk->showing, "Interstitial");
  EXPECT_TRUE(NewScreens().empty());
}

// These two requests work with Show_Ads at 0, and the rewarded one leaves it there. The rewarded
// ad is closed before the second request so that the network is free to show the interstitial.
TEST_F(Facade, FreshInstall_RewardedAndInAppRequestsAreNotSkipped) {
  StartWithNetworkAds(true, true);
  ads().ShowRewardedAds();
  EXPECT_EQ(sdk->showing, "Rewarded");
  EXPECT_EQ(prefs().GetInt("Show_Ads"), 0);
  sdk->CloseAd();
  Step();
  ads().ShowInAppsAdds();
  EXPECT_EQ(sdk->showing, "Interstitial");
}

TEST_F(Facade, AppOpen_OnlyWhenShowAdsIsExactlyOne) {
  ServeOneApp();
  StartAds();
  // The 1 comes last because nothing in the loop closes the window; after an earlier 1 the other
  // values would find it still open.
  for (int value : {0, 2, 1}) {
    prefs().SetInt("Show_Ads", value);
    ads().ShowAppOpenAd();
    EXPECT_EQ(WindowShown("Big"), value == 1) << "Show_Ads " << value;
  }
  // The served app is Bus Simulator, so this name can't have come from the download.
  EXPECT_EQ(Get<Text>("Ads/Big/Window/Name")->text, "Rickshaw Driver") << "the app-open window names this game";
}

struct BannerCase {
  const char* kind;
  bool top, smart;
};

class FacadeBanner : public Facade, public ::testing::WithParamInterface<BannerCase> {};

// Runs each banner kind through the facade alone; the manager's ShowBanner is the one that asks
// the network.
TEST_P(FacadeBanner, ShowBanner_ShowsTheConfiguredInHouseBannerOnly) {
  ServeOneApp();
  ServicesScene scene;
  scene.banner = GetParam().kind;
  StartAds("", scene);
  ads().ShowBanner();
  EXPECT_EQ(WindowShown("TopBanner"), GetParam().top);
  EXPECT_EQ(WindowShown("SmartBanner"), GetParam().smart);
  EXPECT_TRUE(sdk->visibleViews().empty()) << "never a network banner";
}

INSTANTIATE_TEST_SUITE_P(Table, FacadeBanner,
                         ::testing::Values(BannerCase{"TopBanner", true, false}, BannerCase{"SmartBanner", false, true},
                                           BannerCase{"None", false, false}),
                         [](const auto& info) { return std::string(info.param.kind); });

// ForgetHits is called once, so the second list still begins with the RU of the first call.
// MoreGames opens the same page as ShowRating.
TEST_F(Facade, ShowRating_OpensThisGamesStorePageAndReportsIt) {
  StartAds();
  ForgetHits();
  ads().ShowRating();
  EXPECT_EQ(eng->device().openedUrls().back(), "https://play.google.com/store/apps/details?id=com.kestavel.rickshaw");
  EXPECT_EQ(NewScreens(), std::vector<std::string>{"RU"});
  ads().MoreGames();
  EXPECT_EQ(eng->device().openedUrls().back(), "https://play.google.com/store/apps/details?id=com.kestavel.rickshaw");
  ads().RateAtAppstore();
  ads().RateHere();
  EXPECT_EQ(NewScreens(), (std::vector<std::string>{"RU", "RateatAppStore", "RateHere"}))
      << "MoreGames reports nothing";
}

// The half second has to be counted in real time, since scaled time stands still at scale 0. The
// checks fall at 0.45 and 0.55 s.
TEST_F(Facade, ShowRating_WhilePaused_RunsTimeForHalfARealSecond) {
  StartAds();
  eng->setTimeScale(0);
  ads().ShowRating();
  EXPECT_EQ(eng->timeScale(), 1);
  RunSeconds(0.45);
  EXPECT_EQ(eng->timeScale(), 1);
  RunSeconds(0.1);
  EXPECT_EQ(eng->timeScale(), 0);
}

// The second call comes at 0.2 s and moves the end to 0.7 s; the checks fall at 0.65 and 0.75 s.
// Had it saved the scale it saw, the game would be left running at 1.
TEST_F(Facade, ShowRatingTwiceWhilePaused_RestoresTheScaleSeenFirst) {
  StartAds();
  eng->setTimeScale(0);
  ads().ShowRating();
  RunSeconds(0.2);
  ads().ShowRating();  // sees the 1 the first call set
  RunSeconds(0.45);
  EXPECT_EQ(eng->timeScale(), 1) << "the second call's half second runs from the second call";
  RunSeconds(0.1);
  EXPECT_EQ(eng->timeScale(), 0) << "the game stays paused, as it was before the first call";
}

// The scene holds AddsCalling without a GoogleAnalytics component, so the facade has to absorb the
// failure itself.
TEST_F(Facade, GoogleAnalytic_WithoutASender_LogsAnalyticsErrorAndCarriesOn) {
  StartServices();
  LoadJson(R"({"scene": "S", "objects": [{"id": 1, "name": "Ads", "components": [{"type": "AddsCalling"}]}]})");
  Step();
  ASSERT_FALSE(GoogleAnalytics::Instance());
  EXPECT_NO_THROW(ads().GoogleAnalytic("All_Ads_Failed"));
  EXPECT_TRUE(log->Contains("Analytics Error"));
}

TEST_F(Facade, StartUp_ShowsTheAppOpenWindowAtSevenSecondsAndTheBannerTwoLater) {
  ServeOneApp();
  prefs().SetInt("AdsEnabled", 1);
  ServicesScene scene;
  scene.banner = "TopBanner";
  StartAds("", scene);
  EXPECT_EQ(prefs().GetInt("Show_Ads"), 1) << "AdsEnabled switches ads on at start";
  EXPECT_EQ(eng->device().sleepTimeout(), Device::kNeverSleep);
  EXPECT_TRUE(Find("Ads")->scene()->isSurvivorScene());
  // The sequence began with the first frame, at dt.
  ASSERT_LT(eng->time(), 6.5) << "the downloads took too long for this test";
  // The downloads take a varying number of frames, so the run is measured from the engine's clock
  // to land at 6.9 s. The later checks then fall at 7.1, 8.8 and 9.2 s.
  RunSeconds(6.9 - eng->time());
  EXPECT_FALSE(WindowShown("Big"));
  RunSeconds(0.2);
  EXPECT_TRUE(WindowShown("Big"));
  RunSeconds(1.7);
  EXPECT_FALSE(WindowShown("TopBanner"));
  RunSeconds(0.4);
  EXPECT_TRUE(WindowShown("TopBanner")) << "two seconds after the app-open window";
}

// Ten seconds go well past the seven-second mark. Unlike ShowAds, the start sequence leaves the
// pref at 0.
TEST_F(Facade, StartUp_OnAFreshInstallShowsNoAppOpenWindow) {
  ServeOneApp();
  StartAds();
  RunSeconds(10);
  EXPECT_FALSE(WindowShown("Big"));
  EXPECT_EQ(prefs().GetInt("Show_Ads"), 0);
}

// The menu is loaded additively so that the ads object stays in place. The coins are checked
// without running any time after WatchVideo, which shows that payment doesn't wait for an ad to
// finish.
TEST_F(Facade, RewardedCallerPaysAtOnce_EvenWhenNothingCouldBeShown) {
  StartWithNetworkAds(false, false);
  LoadJson(R"({"scene": "Menu", "objects": [
    {"id": 1, "name": "Coins", "components": [{"type": "Text"}]},
    {"id": 2, "name": "Menu", "components": [{"type": "UiAll", "fields": {"coinstext": {"ref": 1}}}]}]})",
           LoadMode::Additive);
  Step();
  Get<UiAll>("Menu")->WatchVideo(100);
  EXPECT_EQ(prefs().GetInt("coins"), 100);
  EXPECT_FALSE(log->Contains("No Rewarded Ads"));
}

}  // namespace
