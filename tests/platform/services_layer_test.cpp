/*
 * Exercises the services around a game: their settings file, start-up, ads, native dialogs,
 * notifications and analytics. Most tests start the services through the ServicesTest fixture,
 * call a service, then let frames pass with Step or RunSeconds, because many answers arrive on a
 * later frame and not inside the call. The ad and dialog fixtures write callbacks down as short
 * texts, so that one comparison checks which events came and in what order. Restart followed by
 * StartServices plays the part of a second run over the same data folder, which is how kept files
 * are tested.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "ads/services_fixture.h"
#include "platform/core/game_object.h"
#include "platform/device/device.h"
#include "platform/services/ad_network_sdk.h"
#include "platform/services/local_notifications.h"
#include "platform/services/native_dialog.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::ServicesTest;

namespace {

// ---------------------------------------------------------------- services.json

struct ConfigCase {
  // Becomes the ending of the test's name, so it must be unique in the table and made of letters
  // and digits.
  const char* name;
  const char* json;
  const char* error;  // empty: the file is usable
};

class ServicesConfigParse : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ServicesConfigParse, NamesWhatIsWrong) {
  const ConfigCase& c = GetParam();
  std::string error;
  auto parsed = ServicesConfig::Parse(c.json, ServicesConfig{}, &error);
  // One body serves both kinds of row: with no error text the JSON must parse, otherwise parsing
  // must fail and the message must contain the text.
  if (std::string(c.error).empty()) {
    EXPECT_TRUE(parsed.has_value()) << error;
  } else {
    EXPECT_FALSE(parsed.has_value());
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// "{}" is accepted, so no key is required. Errors inside nested objects give the dotted path to
// the key, such as adNetwork.banner.loadSeconds.
INSTANTIATE_TEST_SUITE_P(
    Table, ServicesConfigParse,
    ::testing::Values(ConfigCase{"Empty", "{}", ""},
                      ConfigCase{"NotJson", "{online: true", "parse error"},
                      ConfigCase{"NotAnObject", "[1, 2]", "one JSON object"},
                      ConfigCase{"OnlineNotABool", R"({"online": "yes"})", "online must be true or false"},
                      ConfigCase{"TimeoutZero", R"({"httpTimeoutSeconds": 0})", "httpTimeoutSeconds must be from"},
                      ConfigCase{"InstalledAppsNotAList", R"({"installedApps": "com.a"})", "installedApps"},
                      ConfigCase{"FormatNotAnObject", R"({"adNetwork": {"rewarded": true}})",
                                 "adNetwork.rewarded must be an object"},
                      ConfigCase{"NegativeLoadTime", R"({"adNetwork": {"banner": {"loadSeconds": -1}}})",
                                 "adNetwork.banner.loadSeconds"},
                      ConfigCase{"AccountIdNotText", R"({"account": {"sdkKey": 5}})", "account.sdkKey must be a string"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServicesConfig, Parse_KeepsWhatTheFileLeavesOut) {
  ServicesConfig base;
  base.account.propertyId = "UA-1-1";
  base.rewarded.loadSeconds = 4;
  // Only two values are given, one at the top and one inside a format, so the rest must come from
  // base. The error pointer is null here because a caller may do without the message.
  auto c = ServicesConfig::Parse(R"({"online": false, "adNetwork": {"rewarded": {"fill": false}}})", base, nullptr);
  ASSERT_TRUE(c);
  EXPECT_FALSE(c->online);
  EXPECT_FALSE(c->rewarded.fill);
  EXPECT_EQ(c->rewarded.loadSeconds, 4) << "a format's other key stays";
  EXPECT_EQ(c->account.propertyId, "UA-1-1");
  // The test does not set this one in base, so it is the default value that comes through.
  EXPECT_EQ(c->analyticsUrl, "https://www.google-analytics.com");
}

TEST(ServicesConfig, Load_FirstRunCopiesTheBuildsFileAndUsesIt) {
  testing_support::TempDir data;
  // The data folder starts out empty, which is what makes this a first run.
  ServicesConfig c = ServicesConfig::Load(data.path(), RICKSHAW_ASSETS_DIR);
  EXPECT_EQ(testing_support::ReadBytes(data.File("services.json")),
            testing_support::ReadBytes(std::string(RICKSHAW_ASSETS_DIR) + "/config/services.json"));
  // Only the lengths are compared, so other ids of the same length would pass as well.
  EXPECT_EQ(c.account.interstitialUnitId.size(), 16u) << "the account ids come from the build's file";
  EXPECT_EQ(c.account.sdkKey.size(), 86u);
}

TEST(ServicesConfig, Load_AnUnusableFileIsNamedAndTheBuildsValuesHold) {
  testing_support::TempDir data;
  testing_support::WriteBytes(data.File("services.json"), R"({"online": "maybe"})");
  // Must exist before Load runs, or the warning would be missed.
  LogCapture log;
  ServicesConfig c = ServicesConfig::Load(data.path(), RICKSHAW_ASSETS_DIR);
  // The bad value does not switch anything off: online is true and the ids are filled in although
  // the player's file is unusable.
  EXPECT_TRUE(c.online);
  EXPECT_EQ(c.account.rewardedUnitId.size(), 16u);
  // Exactly one entry is expected, and the test must stop here if there is none, since entry 0 is
  // read next.
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
  EXPECT_NE(log.entries()[0].text.find(data.File("services.json")), std::string::npos);
}

// ---------------------------------------------------------------- start-up

class ServicesLayer : public ServicesTest {};

TEST_F(ServicesLayer, Start_MakesTheSurvivingObjectsBeforeAnySceneAndTheyOutliveSceneLoads) {
  // No scene has been loaded yet. The objects go into the survivor scene, which the two loads
  // below do not clear.
  StartServices(R"({"online": true, "installedApps": ["com.other.game"]})");
  ASSERT_NE(Find("AdNetwork"), nullptr);
  ASSERT_NE(Find("Notifications"), nullptr);
  ASSERT_NE(Find("NativeDialog"), nullptr);
  EXPECT_FALSE(Find("NativeDialog")->activeSelf()) << "no dialog is open";
  EXPECT_TRUE(Find("AdNetwork")->scene()->isSurvivorScene());
  LoadJson(R"({"scene": "A", "objects": [{"id": 1, "name": "X"}]})");
  LoadJson(R"({"scene": "B", "objects": [{"id": 1, "name": "Y"}]})");
  EXPECT_NE(Get<AdNetworkSdk>("AdNetwork"), nullptr);
  EXPECT_NE(Get<LocalNotifications>("Notifications"), nullptr);
  EXPECT_TRUE(eng->device().internetReachable);
  EXPECT_TRUE(eng->device().IsAppInstalled("com.other.game"));
  EXPECT_FALSE(eng->device().IsAppInstalled("com.not.there"));
}

TEST_F(ServicesLayer, Offline_TheDeviceReportsNoInternetAndRequestsFailAtOnce) {
  std::filesystem::create_directories(dir + "/data");
  WriteFile("data/services.json", R"({"online": true})");
  // The settings file says online, but the option passed here says offline, and the option wins.
  // The file has to be written first because Start reads it.
  Services::Start(*eng, {true});
  EXPECT_FALSE(eng->device().internetReachable);
  EXPECT_TRUE(eng->FindModule<HttpClient>()->offline());
  EXPECT_TRUE(log->Contains("Services: offline (--offline); every request fails at once"));
}

TEST_F(ServicesLayer, InstallId_IsRandomKeptAcrossRunsAndNeverTheSameForTwoInstalls) {
  std::string first = eng->device().installId();
  // This is the form of a random (version 4) UUID: the third group starts with 4 and the fourth
  // with 8, 9, a or b.
  EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
      << first;
  Restart();
  EXPECT_EQ(eng->device().installId(), first);
  // The id lives in this file alone, so deleting it makes the next run a new install.
  std::filesystem::remove(DataFile("install_id"));
  Restart();
  EXPECT_NE(eng->device().installId(), first);
}

TEST_F(ServicesLayer, InstallId_ADamagedFileGetsAFreshId) {
  std::filesystem::create_directories(dir + "/data");
  WriteFile("data/install_id", "../../etc/passwd\n");
  std::string id = eng->device().installId();
  // An id has 32 hex digits and 4 hyphens, 36 characters. The file holds one more, the line end,
  // and the damaged content must be gone from it.
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(testing_support::ReadBytes(DataFile("install_id")), id + "\n");
}

TEST_F(ServicesLayer, DebugBuildOnly_ShowsItsTargetOnlyInADebugBuild) {
  for (bool debug : {false, true}) {
    // Has to be set before the load, because the result is read straight after it with no frame in
    // between. The target is inactive in the file, so the true case shows that the component
    // switched it on.
    eng->device().isDebugBuild = debug;
    LoadJson(R"({"scene": "M", "objects": [{"id": 1, "name": "AdsTestButton", "active": false},
      {"id": 2, "name": "Tools", "components": [{"type": "DebugBuildOnly", "fields": {"target": {"ref": 1}}}]}]})");
    EXPECT_EQ(Find("AdsTestButton")->activeSelf(), debug);
  }
}

// ---------------------------------------------------------------- ad network

class AdNetwork : public ServicesTest {
 protected:
  // Fixes the times the tests below count on: a load takes 1 second and a full-screen ad 3
  // seconds. They check just before and just after those moments, for instance at 0.9 and 1.1
  // seconds.
  void SetUp() override {
    ServicesTest::SetUp();
    StartServices();
    sdk = Get<AdNetworkSdk>("AdNetwork");
    sdk->online = true;
    sdk->setLoadSeconds(1);
    sdk->adSeconds = 3;
    auto note = [this](std::string what) {
      // The returned handler keeps its own copy of the text, because the parameter of the outer
      // lambda is gone by the time an event fires.
      return [this, what](const std::string& id) { seen.push_back(what + " " + id); };
    };
    auto failed = [this](std::string what) {
      return [this, what](const std::string& id, const std::string& e) { seen.push_back(what + " " + id + ": " + e); };
    };
    // Both full-screen formats get the same handlers, told apart by the prefix, so a loaded
    // interstitial appears as "I.loaded inter". Rewards are watched on interstitials too, so one
    // sent there by mistake would show up in the list.
    for (auto [f, k] : {std::pair{&sdk->Interstitial, std::string("I.")}, std::pair{&sdk->Rewarded, std::string("R.")}}) {
      f->OnAdLoadedEvent.Subscribe(note(k + "loaded"));
      f->OnAdLoadFailedEvent.Subscribe(failed(k + "loadFailed"));
      f->OnAdDisplayedEvent.Subscribe(note(k + "displayed"));
      f->OnAdDisplayFailedEvent.Subscribe(failed(k + "displayFailed"));
      f->OnAdHiddenEvent.Subscribe(note(k + "hidden"));
      f->OnAdReceivedRewardEvent.Subscribe(note(k + "reward"));
    }
    // Banners are only watched for loading; whether one is on screen is asked through
    // visibleViews.
    sdk->Banner.OnAdLoadedEvent.Subscribe(note("B.loaded"));
    sdk->Banner.OnAdLoadFailedEvent.Subscribe(failed("B.loadFailed"));
    Step();
  }
  AdNetworkSdk* sdk = nullptr;
  // Events in the order they arrived. Tests clear it when the earlier ones do not matter.
  std::vector<std::string> seen;
};

TEST_F(AdNetwork, Initialize_ReportsOnALaterFrameAndOnlyWithAKey) {
  int told = 0;
  sdk->OnSdkInitializedEvent.Subscribe([&] { ++told; });
  // Without a key the call only logs its reason. Three frames pass before the count is checked, so
  // a late report would be caught as well.
  sdk->InitializeSdk();
  EXPECT_TRUE(log->Contains("AdNetwork: no SDK key is set (services.json, account.sdkKey); the ad network does not start"));
  Step(3);
  EXPECT_EQ(told, 0);
  sdk->SetSdkKey("key");
  sdk->InitializeSdk();
  EXPECT_EQ(told, 0) << "never inside the call";
  Step();
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(sdk->IsInitialized());
  // A repeated call after a successful start must not send the event again, as listeners would
  // otherwise set themselves up twice.
  sdk->InitializeSdk();
  Step(2);
  EXPECT_EQ(told, 1) << "initialised once";
}

TEST_F(AdNetwork, Load_CompletesAfterItsLoadTimeOfRealTimeEvenWhenTheGameIsPaused) {
  // With the time scale at 0 the game's own clock stands still, so a load measured by it would
  // never finish.
  eng->setTimeScale(0);
  sdk->LoadInterstitial("inter");
  RunSeconds(0.9);
  EXPECT_FALSE(sdk->IsInterstitialReady("inter"));
  RunSeconds(0.2);
  EXPECT_TRUE(sdk->IsInterstitialReady("inter"));
  EXPECT_EQ(seen, std::vector<std::string>{"I.loaded inter"});
  EXPECT_FALSE(sdk->IsRewardedAdReady("inter")) << "readiness is per format and unit";
}

TEST_F(AdNetwork, Load_WithoutFillUnitIdOrConnectionFailsWithTheSdksErrorText) {
  sdk->rewardedFill = false;
  sdk->LoadRewardedAd("rv");
  sdk->LoadInterstitial("");
  RunSeconds(1.1);
  EXPECT_EQ(seen, (std::vector<std::string>{"I.loadFailed : Invalid ad unit id", "R.loadFailed rv: No fill"}));
  EXPECT_FALSE(sdk->IsRewardedAdReady("rv"));
  seen.clear();
  sdk->online = false;
  sdk->LoadInterstitial("inter");
  RunSeconds(1.1);
  EXPECT_EQ(seen, std::vector<std::string>{"I.loadFailed inter: No internet connection"});
}

TEST_F(AdNetwork, ShowRewarded_DisplaysCoversTheGameForItsTimeThenRewardsAndHides) {
  sdk->LoadRewardedAd("rv");
  RunSeconds(1.1);
  seen.clear();
  // The ad is marked as showing within the call, while the displayed event waits for the next
  // frame. This is why the list is still empty just after it.
  sdk->ShowRewardedAd("rv");
  EXPECT_EQ(sdk->showing, "Rewarded");
  EXPECT_FALSE(sdk->IsRewardedAdReady("rv")) << "a shown ad is used up";
  EXPECT_TRUE(seen.empty());
  Step();
  EXPECT_EQ(seen, std::vector<std::string>{"R.displayed rv"});
  // The ad lasts 3 seconds. It must still be there after about 2.9 and gone once 0.2 more have
  // passed. The reward comes before the hidden event, so a listener that acts on hiding already
  // knows of it.
  RunSeconds(2.9);
  EXPECT_EQ(sdk->showing, "Rewarded");
  RunSeconds(0.2);
  EXPECT_EQ(sdk->showing, "");
  EXPECT_EQ(seen, (std::vector<std::string>{"R.displayed rv", "R.reward rv", "R.hidden rv"}));
}

TEST_F(AdNetwork, CloseAd_EndsTheShownAdAtOnce) {
  sdk->LoadInterstitial("inter");
  RunSeconds(1.1);
  sdk->ShowInterstitial("inter");
  // Lets the displayed event go out before the ad is closed.
  Step();
  sdk->CloseAd();
  EXPECT_EQ(sdk->showing, "");
  // The ad is gone within CloseAd itself, but its hidden event is delivered with this frame.
  Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"I.loaded inter", "I.displayed inter", "I.hidden inter"}));
}

TEST_F(AdNetwork, Show_WhenNotReadyOrWhileAnotherShows_FailsToDisplay) {
  // Nothing is loaded yet, so this one fails as not ready.
  sdk->ShowInterstitial("inter");
  sdk->LoadRewardedAd("rv");
  sdk->LoadInterstitial("inter");
  RunSeconds(1.1);
  sdk->ShowRewardedAd("rv");
  // This time the interstitial is loaded, and the rewarded ad on screen is what stops it. The two
  // refusals carry different texts.
  sdk->ShowInterstitial("inter");
  Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"I.displayFailed inter: Ad not ready", "R.loaded rv", "I.loaded inter",
                                            "R.displayed rv", "I.displayFailed inter: Another ad is showing"}));
  EXPECT_TRUE(sdk->IsInterstitialReady("inter")) << "a refused show keeps the ad";
}

TEST_F(AdNetwork, Banner_LoadsWhenShownAndIsVisibleUntilHidden) {
  sdk->CreateBanner("b", AdViewPosition::TopCenter);
  EXPECT_TRUE(sdk->visibleViews().empty());
  // Creating a banner does not put it on screen. After this call it loads, and it is visible once
  // the 1 second has passed.
  sdk->ShowBanner("b");
  RunSeconds(1.1);
  ASSERT_EQ(sdk->visibleViews().size(), 1u);
  EXPECT_EQ(sdk->visibleViews()[0].format, "Banner");
  sdk->HideBanner("b");
  EXPECT_TRUE(sdk->visibleViews().empty());
  // An empty id fails without the loading time, so 0.1 seconds are enough to see it.
  sdk->ShowBanner("");
  RunSeconds(0.1);
  EXPECT_EQ(seen, (std::vector<std::string>{"B.loaded b", "B.loadFailed : Invalid ad unit id"}));
}

// ---------------------------------------------------------------- native dialogs

class Dialogs : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    StartServices();
    // The dialog object is made by StartServices, so this lookup has to come after it. The
    // handlers turn each kind of answer into its own text: "rate" with a number, "yes" or "no",
    // and "ok".
    dialog = NativeDialog::Instance().Get();
    dialog->onRateComplete.Subscribe([this](RateResult r) { answers.push_back("rate " + std::to_string(int(r))); });
    dialog->onDialogComplete.Subscribe([this](bool yes) { answers.push_back(yes ? "yes" : "no"); });
    dialog->onMessageComplete.Subscribe([this] { answers.push_back("ok"); });
  }
  // False means that the path leads nowhere, that the object has no Button, or that the button did
  // not take the press. Tests use this to show that a closed dialog cannot be clicked.
  bool Click(const std::string& path) {
    GameObject* go = Find(path);
    return go && go->GetComponent<Button>() && go->GetComponent<Button>()->Press();
  }
  std::vector<std::string> ButtonNames() {
    std::vector<std::string> out;
    // Inactive children are left out, so the result is what a player would see, in sibling order.
    for (Transform* t : Find("NativeDialog/Buttons")->transform().children())
      if (t->gameObject().activeSelf()) out.push_back(t->gameObject().name());
    return out;
  }
  NativeDialog* dialog = nullptr;
  std::vector<std::string> answers;
};

TEST_F(Dialogs, RateDialog_ShowsItsTextsAndOneButtonPerLabel) {
  dialog->ShowRateDialog("Like it?", "Rate it!", "Rate Now", "Later", "", "https://store.example/app");
  EXPECT_TRUE(Find("NativeDialog")->activeSelf());
  EXPECT_EQ(Get<Text>("NativeDialog/Title")->text, "Like it?");
  EXPECT_EQ(Get<Text>("NativeDialog/Message")->text, "Rate it!");
  EXPECT_EQ(ButtonNames(), (std::vector<std::string>{"Rate Now", "Later"})) << "an empty label makes no button";
}

struct RateAnswerCase {
  const char* name;
  const char* button;
  const char* answer;
  // Whether the click must also leave an "Open URL" line in the log.
  bool opensLink;
};

// Dialogs is already a full test fixture, so only the parameter part is added. Deriving from
// TestWithParam as well would bring in the Test base class twice.
class RateAnswers : public Dialogs, public ::testing::WithParamInterface<RateAnswerCase> {};

TEST_P(RateAnswers, Click_ClosesTheDialogAndReportsTheAnswer) {
  const RateAnswerCase& c = GetParam();
  dialog->ShowRateDialog("T", "M", "Rate Now", "Later", "No", "https://store.example/app");
  // Buttons are named after their labels, so the label completes the path.
  ASSERT_TRUE(Click(std::string("NativeDialog/Buttons/") + c.button));
  EXPECT_FALSE(Find("NativeDialog")->activeSelf());
  EXPECT_EQ(answers, std::vector<std::string>{c.answer});
  EXPECT_EQ(log->Contains("Open URL: https://store.example/app"), c.opensLink);
}

// The answers are 0 for rating now, 1 for later and 2 for declining. Only the first may open the
// store link.
INSTANTIATE_TEST_SUITE_P(Table, RateAnswers,
                         ::testing::Values(RateAnswerCase{"Rate", "Rate Now", "rate 0", true},
                                           RateAnswerCase{"Later", "Later", "rate 1", false},
                                           RateAnswerCase{"Decline", "No", "rate 2", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Dialogs, ASecondDialog_WaitsUntilTheFirstIsAnswered) {
  dialog->ShowDialog("Quit?", "Sure?", "Yes", "No");
  dialog->ShowMessageBox("No Internet!", "Connect.");
  // The open dialog is not counted, so one is waiting out of two.
  EXPECT_EQ(dialog->waiting(), 1u);
  ASSERT_TRUE(Click("NativeDialog/Buttons/No"));
  EXPECT_TRUE(Find("NativeDialog")->activeSelf()) << "the waiting one opens";
  Step();  // the answered buttons go at the end of the frame
  EXPECT_EQ(Get<Text>("NativeDialog/Title")->text, "No Internet!");
  EXPECT_EQ(ButtonNames(), std::vector<std::string>{"Ok"});
  ASSERT_TRUE(Click("NativeDialog/Buttons/Ok"));
  // Each dialog reports through its own event, and the order shows that the first was finished
  // before the second was answered.
  EXPECT_EQ(answers, (std::vector<std::string>{"no", "ok"}));
  EXPECT_FALSE(Click("NativeDialog/Buttons/Ok")) << "a closed dialog takes no clicks";
}

// ---------------------------------------------------------------- notifications

class Notifications : public ServicesTest {
 protected:
  // Looked up again on each use, because a pointer taken before Restart must not be used after it.
  LocalNotifications* notes() { return Get<LocalNotifications>("Notifications"); }
};

TEST_F(Notifications, Scheduled_IsKeptAcrossRunsUntilItIsDue) {
  StartServices();
  notes()->SendNotification("Rickshaw Driver", "Come back!", 180, "", "", "");
  EXPECT_EQ(notes()->pending, 1);
  EXPECT_EQ(notes()->lastTitle, "Rickshaw Driver");
  EXPECT_EQ(notes()->lastText, "Come back!");
  EXPECT_EQ(notes()->lastDelayMinutes, 180);
  // Kept so that the same number can be found in the saved file further down.
  int64_t due = notes()->scheduled()[0].due;

  Restart();
  StartServices();
  EXPECT_EQ(notes()->pending, 1) << "not due yet: nothing is shown";
  EXPECT_FALSE(log->Contains("Notification: Rickshaw Driver: Come back!"));

  // Three hours later (moved back by three hours in its file), the next start shows it and forgets it.
  Restart();
  std::string kept = testing_support::ReadBytes(DataFile("notifications.json"));
  // The delay was 180 minutes and the due time counts seconds, so taking off 3 * 3600 = 10800
  // makes it due now. The edit is made between Restart and StartServices, since the file is read
  // when the services start.
  WriteFile("data/notifications.json",
            std::regex_replace(kept, std::regex(std::to_string(due)), std::to_string(due - 3 * 3600)));
  StartServices();
  EXPECT_TRUE(log->Contains("Notification: Rickshaw Driver: Come back!"));
  EXPECT_EQ(notes()->pending, 0);
  ASSERT_EQ(services().toasts().size(), 1u);
  EXPECT_EQ(services().toasts()[0].text, "Rickshaw Driver: Come back!");
  // One more run shows that the notification was also removed from the file: the count in the log
  // stays at 1.
  Restart();
  StartServices();
  EXPECT_EQ(log->Count("Notification: Rickshaw Driver: Come back!"), 1) << "shown once";
}

TEST_F(Notifications, InitializeWithCancel_DropsEveryPendingOne) {
  StartServices();
  notes()->SendNotification("A", "one", 10, "", "", "");
  notes()->SendNotification("A", "two", 20, "", "", "");
  notes()->Initialize(true);
  EXPECT_EQ(notes()->pending, 0);
  // Zero in memory is not enough. The second run shows that the saved file was emptied too.
  Restart();
  StartServices();
  EXPECT_EQ(notes()->pending, 0);
}

TEST_F(Notifications, ADamagedFile_IsSetAsideAndNothingIsShown) {
  std::filesystem::create_directories(dir + "/data");
  // The closing brace is missing, so the text is not even valid JSON.
  WriteFile("data/notifications.json", "{\"notifications\": [{\"title\": 3}]");
  StartServices();
  EXPECT_EQ(notes()->pending, 0);
  // The damaged file is moved under another name and not deleted, and nothing is left under the
  // old name for a later start to trip over.
  EXPECT_TRUE(std::filesystem::exists(DataFile("notifications.json.damaged")));
  EXPECT_FALSE(std::filesystem::exists(DataFile("notifications.json")));
}

// ---------------------------------------------------------------- analytics SDK

TEST_F(ServicesLayer, AnalyticsEvents_GoToTheLogFileAtTheEndOfTheFrame) {
  StartServices();
  AnalyticsSdk& sdk = services().analytics();
  sdk.LogEvent("Main_Menu");
  // A line break inside a name would turn one event into two lines of the log, so it is written as
  // a space.
  sdk.LogEvent("Level1\nFailed");
  // Read before any frame has ended, to show that events are held back until then.
  EXPECT_EQ(testing_support::ReadBytes(DataFile("analytics_events.log")), "");
  Step();
  std::string text = testing_support::ReadBytes(DataFile("analytics_events.log"));
  // Each line is a time ending in Z, a tab and the name. The pattern must match the whole text, so
  // extra lines or a wrong order fail too.
  EXPECT_TRUE(std::regex_match(text, std::regex("\\S+Z\tMain_Menu\n\\S+Z\tLevel1 Failed\n"))) << text;
}

TEST_F(ServicesLayer, DependencyCheck_ContinuesOnTheMainThreadAtTheNextFrame) {
  StartServices();
  std::optional<AnalyticsSdk::DependencyStatus> status;
  std::thread::id thread;
  // The callback writes to variables of this test by reference, which works because the Step below
  // runs it before the test returns.
  services().analytics().CheckAndFixDependenciesAsync([&](AnalyticsSdk::DependencyStatus s) {
    status = s;
    thread = std::this_thread::get_id();
  });
  // Still unset, so the answer did not come inside the call.
  EXPECT_FALSE(status);
  Step();
  ASSERT_TRUE(status);
  EXPECT_EQ(*status, AnalyticsSdk::DependencyStatus::Available);
  // The callback noted its own thread, and it must be the one running this test.
  EXPECT_EQ(thread, std::this_thread::get_id());
}

}  // namespace
