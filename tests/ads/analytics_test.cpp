/*
 * Covers the path of a screen name or event from the game to the two places it can end up: the
 * hits sent to a local server and the analytics SDK's event file. The name filter is checked alone
 * with a table; the rest load a small scene with the senders and compare the addresses the server
 * received. Settings, prefs and screen size have to be in place before StartAnalytics, because its
 * one step runs the components' start.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/adds_calling.h"
#include "ads/ads_fixture.h"
#include "ads/do_analytics.h"
#include "ads/google_analytics.h"
#include "ads/google_analytics_android.h"
#include "platform/device/device.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::AdsTest;
using testing_support::ReadBytes;

namespace {

struct FilterCase {
  const char* name;
  const char* in;
  const char* out;
};

class AnalyticsFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(AnalyticsFilter, NormalisesTheName) { EXPECT_EQ(DOAnalytics::Filter(GetParam().in), GetParam().out); }

// Leading digits, dots and spaces are dropped. After that a run of other characters becomes one
// underscore and a neighbouring space adds its own: in NonAscii the four bytes give one and the
// space another, so the result is Level__1.
INSTANTIATE_TEST_SUITE_P(Table, AnalyticsFilter,
                         ::testing::Values(FilterCase{"Example", "3 Level Complete!", "Level_Complete_"},
                                           FilterCase{"DigitsInside", "Level 10 Completed", "Level_10_Completed"},
                                           FilterCase{"LeadingNumber", "10 Levels", "Levels"},
                                           FilterCase{"OnlyDigitsDotsSpaces", "1. 2 .3", ""},
                                           FilterCase{"RunOfOthers", "Shop: Paint #2 (red)", "Shop__Paint__2__red_"},
                                           FilterCase{"SpaceNextToOthers", "a !b", "a__b"},
                                           FilterCase{"NonAscii", "Level\xC3\xA9\xC3\xA9 1", "Level__1"},
                                           FilterCase{"Untouched", "Main_Menu", "Main_Menu"}),
                         [](const auto& info) { return std::string(info.param.name); });

class Analytics : public AdsTest {
 protected:
  // The extra settings go in after the fixed keys, so they must start with a comma.
  void StartAnalytics(const std::string& settings = "") {
    StartServices(R"({"online": true, "analyticsUrl": ")" + server.Url() + "\"" + settings + "}");
    services().http().observer = [this](const std::string& url) { sent.push_back(url); };
    LoadJson(R"({"scene": "Analytics", "objects": [{"id": 1, "name": "Ads", "components": [
      {"type": "DOAnalytics"}, {"type": "GoogleAnalytics"}, {"type": "AddsCalling"},
      {"type": "GoogleAnalytics_Android", "fields": {"propertyID": "UA-99-2", "bundleID": "com.kestavel.rickshaw",
                                                     "appName": "Rickshaw Driver", "appVersion": "5"}}]}]})");
    Step();
  }
  // Waits for the requests to finish, then gives the path and query of the last one received, or
  // an empty string if there was none.
  std::string Hits() {
    EXPECT_TRUE(NetworkIdle());
    std::vector<std::string> hits = server.RequestsTo("/collect");
    return hits.empty() ? "" : hits.back();
  }
  std::string Id() { return eng->device().installId(); }
};

// The whole query is compared, so a changed key order fails too. The install id differs between
// runs and is spliced in. The ampersand in the name has to arrive as %26, or it would split the
// value in two.
TEST_F(Analytics, ScreenView_SendsTheQueryKeyForKeyInOrder) {
  StartAnalytics();
  GoogleAnalytics::Instance()->LogScreen("Level 2 & more");
  EXPECT_EQ(Hits(), "/collect?v=1&ul=en-us&t=appview&sr=1280x720&an=Rickshaw+Driver&a=448166238&tid=UA-184620793-1"
                    "&aid=com.kestavel.rickshaw&cid=" + Id() + "&_u=.sB&av=5&_v=ma1b3&cd=Level+2+%26+more&qt=2500&z=185");
}

// The ec and ea keys take the place of cd, and the property is the one from the scene's fields.
TEST_F(Analytics, Event_SendsCategoryAndActionAfterTheCommonKeys) {
  StartAnalytics();
  GoogleAnalytics_Android::Instance()->LogEvent("Shop", "Buy/Paint 2");
  EXPECT_EQ(Hits(), "/collect?v=1&ul=en-us&t=event&sr=1280x720&an=Rickshaw+Driver&a=448166238&tid=UA-99-2"
                    "&aid=com.kestavel.rickshaw&cid=" + Id() + "&_u=.sB&av=5&_v=ma1b3&ec=Shop&ea=Buy%2FPaint+2&qt=2500&z=185");
}

// There is no step between loading and logging, so the start code hasn't filled in the values. The
// keys are still sent, in their usual places.
TEST_F(Analytics, BeforeItsSceneStarts_AHitCarriesEmptyValues) {
  StartServices(R"({"online": true, "analyticsUrl": ")" + server.Url() + R"("})");
  LoadJson(R"({"scene": "A", "objects": [{"id": 1, "name": "Ads", "components": [{"type": "GoogleAnalytics"}]}]})");
  GoogleAnalytics::Instance()->LogScreen("Early");
  EXPECT_EQ(Hits(), "/collect?v=1&ul=en-us&t=appview&sr=&an=&a=448166238&tid=&aid=&cid=&_u=.sB&av=&_v=ma1b3&cd=Early"
                    "&qt=2500&z=185");
}

TEST_F(Analytics, ScreenSize_IsTheWindowsWhenTheSceneStarts) {
  // Must precede StartAnalytics, since the size is read as the scene starts.
  eng->device().screenWidth = 1920;
  eng->device().screenHeight = 1080;
  StartAnalytics();
  GoogleAnalytics::Instance()->LogScreen("x");
  EXPECT_EQ(testing_support::QueryValue(Hits(), "sr"), "1920x1080");
}

TEST_F(Analytics, LogScreen_SendsTheNormalisedNameToBothServicesAndTheLog) {
  StartAnalytics();
  DOAnalytics::Instance()->LogScreen("3 Level Complete!");
  EXPECT_EQ(testing_support::QueryValue(Hits(), "cd"), "Level_Complete_");
  EXPECT_TRUE(log->Contains("Level_Complete_"));
  Step();
  std::string events = ReadBytes(DataFile("analytics_events.log"));
  // The tab before and the newline after make sure the name is a whole field at the end of its
  // line.
  EXPECT_NE(events.find("\tLevel_Complete_\n"), std::string::npos) << events;
}

// This route skips the filter: the digit, spaces and exclamation mark survive and are only encoded
// for the address. The event file stays empty.
TEST_F(Analytics, AdEvents_ReachTheHitsUnchangedAndNeverTheSdk) {
  StartAnalytics();
  AddsCalling::Instance()->GoogleAnalytic("All_Ads_Failed");
  AddsCalling::Instance()->GoogleAnalytic("1 raw name!");
  EXPECT_TRUE(NetworkIdle());
  std::vector<std::string> hits = server.RequestsTo("/collect");
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(testing_support::QueryValue(h, "cd"));
  // The two requests may arrive in either order.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"1+raw+name%21", "All_Ads_Failed"}));
  Step();
  EXPECT_EQ(ReadBytes(DataFile("analytics_events.log")), "");
}

TEST_F(Analytics, AmazonBuild_SendsNoPropertyOrVersionAndTheOtherSenderADummyPropertyAfterThreeSeconds) {
  // Set before the start, when the senders choose their values.
  eng->prefs().SetInt("AmazonAds", 1);
  StartAnalytics();
  GoogleAnalytics::Instance()->LogScreen("a");
  std::string hit = Hits();
  EXPECT_EQ(testing_support::QueryValue(hit, "tid"), "");
  EXPECT_EQ(testing_support::QueryValue(hit, "av"), "");
  GoogleAnalytics_Android::Instance()->LogScreen("b");
  EXPECT_EQ(testing_support::QueryValue(Hits(), "tid"), "UA-99-2");
  // Up to here the second sender still used the scene's property; the start step plus these three
  // seconds take it past the switch.
  RunSeconds(3);
  GoogleAnalytics_Android::Instance()->LogScreen("c");
  EXPECT_EQ(testing_support::QueryValue(Hits(), "tid"), "00-00000000-0");
}

TEST_F(Analytics, Offline_HitsAreLostSilently) {
  // Repeats the online key after the fixed true; the later false has to win for this test to hold.
  StartAnalytics(R"(, "online": false)");
  DOAnalytics::Instance()->LogScreen("Main Menu");
  EXPECT_TRUE(NetworkIdle());
  EXPECT_EQ(server.Count(), 0u);
  for (const LogEntry& e : log->entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

// The log level is there after the first step, while the app is checked for after a second one.
TEST_F(Analytics, SdkStart_CreatesTheDefaultAppWhenTheCheckFinds) {
  StartAnalytics();
  EXPECT_EQ(services().analytics().logLevel(), AnalyticsSdk::LogLevel::Debug) << "set at once";
  Step();
  EXPECT_TRUE(services().analytics().appCreated());
}

TEST_F(Analytics, SdkStart_AnUnusableEventLogFailsTheCheckOnceAndEventsStillCount) {
  // A folder at that path can't be opened as a file, which makes the SDK's check fail. The event
  // below is counted all the same.
  std::filesystem::create_directories(DataFile("analytics_events.log"));  // a folder where the file should be
  StartAnalytics();
  Step();
  EXPECT_EQ(log->Count("Could not resolve all Firebase dependencies: UnavailableOther"), 1);
  EXPECT_FALSE(services().analytics().appCreated());
  DOAnalytics::Instance()->LogScreen("Main Menu");
  EXPECT_EQ(services().analytics().eventsLogged(), 1u);
}

// StartServices isn't called here. LogScreen lets the exception out, so a caller that may run
// without the services has to catch it.
TEST_F(Analytics, WithoutTheServices_LogScreenFailsForTheCallerToGuard) {
  LoadJson(R"({"scene": "A", "objects": [{"id": 1, "name": "Ads", "components": [{"type": "DOAnalytics"}, {"type": "GoogleAnalytics"}]}]})");
  EXPECT_THROW(DOAnalytics::Instance()->LogScreen("x"), std::exception);
}

}  // namespace
