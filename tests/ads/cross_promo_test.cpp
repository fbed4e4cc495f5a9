/*
 * Runs a cross-promotion slot end to end against a local HTTP server, then checks the descriptor
 * parser and the id rule on their own. A slot test first puts its routes on the server and its
 * files in the data folder, then calls StartSlot, which starts the services, loads a one-slot
 * scene and waits until the network is idle. That order matters, because the descriptor and the
 * icons are fetched inside StartSlot. Afterwards the test reads what the run left behind: the
 * slot's app list, the requests the server saw, the cached files, the log lines and the reported
 * screens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "ads/ads_fixture.h"
#include "ads/cross_promo_controller.h"
#include "ads/cross_promo_descriptor.h"
#include "ads/utils.h"
#include "platform/core/random.h"
#include "platform/device/device.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::AdsTest;
using testing_support::Descriptor;
using testing_support::Png;
using testing_support::PromoApp;
using testing_support::ReadBytes;

namespace fs = std::filesystem;

namespace {

// Scene fields a test may vary. The kind is also the prefix of cache file names: "InhouseAd" with
// id com.k.bus gives InhouseAdImagecom.k.bus.png.
struct SlotSetup {
  std::string kind = "InhouseAd";
  // Left empty, it becomes the test server's /apps.json in StartSlot.
  std::string url;  // descriptor address
  bool useOldFile = false;
  bool showAdOnStart = false;
  bool logOn = true;
};

// One slot ("Slot", window "Slot/Window" with "Icon", "Name" and "Play") and
// the cross-promotion hit sender.
std::string SlotScene(const SlotSetup& s) {
  // The values are spliced in without JSON escaping, so kind and url must hold no quotes or
  // backslashes. The ref numbers 3 to 6 are the ids of the objects listed further down.
  return R"({"scene": "Promo", "objects": [
    {"id": 1, "name": "Analytics", "components": [{"type": "GoogleAnalytics_Android", "fields": {"propertyID": "UA-1-1"}}]},
    {"id": 2, "name": "Slot", "components": [{"type": "CrossPromoController", "fields": {
      "inHouse": ")" + s.kind + R"(", "DescriptorUrl": ")" + s.url + R"(", "LogOn": )" + (s.logOn ? "true" : "false") +
         R"(, "UseOldFile": )" + (s.useOldFile ? "true" : "false") + R"(, "ShowAdOnStart": )" +
         (s.showAdOnStart ? "true" : "false") + R"(, "GAString": "MoreGames_Click",
      "PromoWindow": {"ref": 3}, "PromoImage": {"ref": 4}, "AppName": {"ref": 5}, "PlayBtn": {"ref": 6}}}]},
    {"id": 3, "name": "Window", "parent": 2},
    {"id": 4, "name": "Icon", "parent": 3, "components": [{"type": "Image"}]},
    {"id": 5, "name": "Name", "parent": 3, "components": [{"type": "Text"}]},
    {"id": 6, "name": "Play", "parent": 3, "components": [{"type": "Button"}]}]})";
}

class CrossPromo : public AdsTest {
 protected:
  // Starts the services with `settings` and the slot, and runs until its downloads are done.
  void StartSlot(SlotSetup s, const std::string& settings = "") {
    // The setup is taken by value, so filling in the default address leaves the caller's copy
    // alone.
    if (s.url.empty()) s.url = server.Url("/apps.json");
    // Extra settings land just before the closing brace, so a non-empty string must begin with a
    // comma, as in `, "installedApps": [...]`. The one-second timeout keeps the tests with stalled
    // routes short.
    StartServices(R"({"online": true, "httpTimeoutSeconds": 1, "analyticsUrl": ")" + server.Url() + "\"" + settings + "}");
    // A fixed seed makes the random choice of app the same on every run.
    engine::Random::Seed(7);
    // Hooked up before the scene loads, so the requests the scene causes are recorded from the
    // first one.
    services().http().observer = [this](const std::string& url) { sent.push_back(url); };
    LoadJson(SlotScene(s));
    // ASSERT macros need a function returning void, which is why this helper hands nothing back.
    ASSERT_TRUE(NetworkIdle());
  }
  CrossPromoController& slot() { return *Get<CrossPromoController>("Slot"); }
  bool Shown() { return Find("Slot/Window")->activeSelf(); }
  std::vector<std::string> AppIds() {
    std::vector<std::string> ids;
    for (const AppItem& a : slot().Apps) ids.push_back(a.Id);
    return ids;
  }
  // Icon paths in the order the server received them; rfind with position 0 is a prefix test.
  std::vector<std::string> IconRequests() {
    std::vector<std::string> out;
    for (const std::string& t : server.Requests())
      if (t.rfind("/icons/", 0) == 0) out.push_back(t);
    return out;
  }
  // Names of the files in the data folder, outside the services' own.
  std::set<std::string> CacheFiles() {
    // Paths are kept relative to the data root, for example "data/Icon_MoreApps.json", so tests
    // can compare the whole set and notice any extra file.
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.is_regular_file()) names.insert(fs::relative(e.path(), dir).string());
    // Erasing a name that is not in the set does nothing, so it does not matter which of these the
    // services wrote.
    for (const char* own : {"data/services.json", "data/install_id", "data/analytics_events.log", "data/prefs.json"})
      names.erase(own);
    // Drops the scene files. erase returns the next iterator, so the loop header must not advance
    // as well.
    for (auto it = names.begin(); it != names.end();)
      it = it->rfind("scene", 0) == 0 ? names.erase(it) : std::next(it);
    return names;
  }
  // Publishes the descriptor and a valid PNG for each icon hosted on this server; icons at other
  // addresses are listed but get no route. A test that wants a broken icon must call Serve for its
  // path after this, or the good picture would replace it.
  void ServeApps(const std::vector<PromoApp>& apps) {
    for (const PromoApp& a : apps)
      if (a.iconUrl.rfind(server.Url("/icons/"), 0) == 0) server.Serve(a.iconUrl.substr(server.Url().size()), Png());
    server.Serve("/apps.json", Descriptor(apps));
  }
  // The name serves as both the title and the icon file name: "bus" gives the title "bus" and
  // /icons/bus.png.
  PromoApp App(const std::string& name, const std::string& id) {
    return {name, server.Url("/icons/" + name + ".png"), id};
  }
};

// The installed app, taxi, is the middle entry: its icon is still fetched, but it is left out of
// Apps, and the order of the other two is kept.
TEST_F(CrossPromo, ThreeAppsOneInstalled_DownloadsThreeIconsAndPromotesTheOtherTwo) {
  ServeApps({App("bus", "com.k.bus"), App("taxi", "com.k.taxi"), App("truck", "com.k.truck")});
  StartSlot({}, R"(, "installedApps": ["com.k.taxi"])");
  EXPECT_EQ(IconRequests(), (std::vector<std::string>{"/icons/bus.png", "/icons/taxi.png", "/icons/truck.png"}))
      << "icons one after another, installed apps too";
  EXPECT_EQ(AppIds(), (std::vector<std::string>{"com.k.bus", "com.k.truck"}));
  EXPECT_EQ(ReadBytes(DataFile("InhouseAdImagecom.k.bus.png")), Png());
  EXPECT_TRUE(log->Contains("CrossPromo: Descriptor downloaded"));
  EXPECT_TRUE(log->Contains(" ********LaunchOtherApp com.k.taxi"));
  EXPECT_FALSE(Shown()) << "not shown before it is asked";

  std::set<std::string> picked;
  // With two candidates and an even choice, forty draws would miss one of them about once in 2^39
  // runs. The sprite's name is the path of its cached file, which tells the apps apart.
  for (int i = 0; i < 40; ++i) {
    slot().ShowAd();
    picked.insert(Get<Image>("Slot/Window/Icon")->sprite->name);
  }
  EXPECT_EQ(picked, (std::set<std::string>{DataFile("InhouseAdImagecom.k.bus.png"), DataFile("InhouseAdImagecom.k.truck.png")}));
  EXPECT_TRUE(Shown());
}

// ShowAd is never called here, so the single "bus" screen comes from the slot showing itself after
// its downloads.
TEST_F(CrossPromo, ShowAdOnStart_ShowsOnceTheListIsReady) {
  ServeApps({App("bus", "com.k.bus")});
  SlotSetup s;
  s.showAdOnStart = true;
  StartSlot(s);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Screens(), std::vector<std::string>{"bus"});
}

// The second call comes at 3 s, so its refresh is due at 8 s. A timer left over from the first
// call would fire at 5 s, inside the 4.9 s window that must stay quiet.
TEST_F(CrossPromo, ShowAdTwice_RunsOneRefreshTimedFromTheSecondCall) {
  ServeApps({App("bus", "com.k.bus")});
  StartSlot({});
  eng->setTimeScale(0);  // the refresh runs on real time
  slot().ShowAd();
  RunSeconds(3);
  slot().ShowAd();
  // Clears the screens reported by the two calls, so only refreshes are counted from here.
  ForgetHits();
  RunSeconds(4.9);
  EXPECT_TRUE(NewScreens().empty());
  // Brings the time since the second call to 5.1 s, just past the interval.
  RunSeconds(0.2);
  EXPECT_EQ(NewScreens(), std::vector<std::string>{"bus"}) << "one refresh, five seconds after the second call";
  // Now 10.1 s after the second call, so exactly one more refresh has run.
  RunSeconds(5);
  EXPECT_EQ(NewScreens().size(), 2u);
  slot().HideInhouseAd();
  EXPECT_FALSE(Shown());
  // Longer than one interval, so a refresh still running would show up.
  RunSeconds(6);
  EXPECT_EQ(NewScreens().size(), 2u) << "a hidden window does not refresh";
}

// The press chooses an app again before it reports the click, so the title comes first although
// the store page belongs to the app shown before.
TEST_F(CrossPromo, ButtonPress_OpensTheStorePageRechoosesAndReportsTitleThenClickThenId) {
  ServeApps({App("bus", "com.k.bus")});
  StartSlot({});
  slot().ShowAd();
  // Drops the title reported by ShowAd; the "bus" expected below comes from the new choice made by
  // the press.
  ForgetHits();
  ASSERT_TRUE(Get<Button>("Slot/Window/Play")->Press());
  EXPECT_EQ(eng->device().openedUrls().back(), "https://play.google.com/store/apps/details?id=com.k.bus");
  EXPECT_EQ(NewScreens(), (std::vector<std::string>{"bus", "MoreGames_Click", "com.k.bus"}));
  // Two choices have been made by now, so adding a listener without removing the old one would
  // give 2.
  EXPECT_EQ(Get<Button>("Slot/Window/Play")->onClick.listenerCount(), 1u) << "each choice replaces the button's action";
}

// This kind shows the running game's own name instead of the promoted app's title, and its icons
// are cached under its own prefix.
TEST_F(CrossPromo, AppOpenKind_NamesThisGame) {
  ServeApps({App("bus", "com.k.bus")});
  SlotSetup s;
  s.kind = "AppOpen";
  StartSlot(s);
  slot().ShowAd();
  EXPECT_EQ(Get<Text>("Slot/Window/Name")->text, "Rickshaw Driver");
  EXPECT_TRUE(fs::exists(DataFile("AppOpenImagecom.k.bus.png")));
}

// Compares bytes, so parsing the descriptor and writing it out again in another layout would fail.
TEST_F(CrossPromo, IconKind_CachesTheDescriptorExactlyAsDownloaded) {
  ServeApps({App("bus", "com.k.bus")});
  SlotSetup s;
  s.kind = "Icon";
  StartSlot(s);
  EXPECT_EQ(ReadBytes(DataFile("Icon_MoreApps.json")), Descriptor({App("bus", "com.k.bus")}));
}

// The default kind asks for an old file, but none exists for it, so the slot falls back to one
// download and still leaves no descriptor on disk.
TEST_F(CrossPromo, OtherKind_NeverCachesTheDescriptorAndWithUseOldFileDownloads) {
  ServeApps({App("bus", "com.k.bus")});
  SlotSetup s;
  s.useOldFile = true;
  StartSlot(s);
  EXPECT_FALSE(fs::exists(DataFile("InhouseAd_MoreApps.json")));
  EXPECT_EQ(server.RequestsTo("/apps.json").size(), 1u) << "no cached file of its kind: it downloads";
  EXPECT_EQ(AppIds(), std::vector<std::string>{"com.k.bus"});
}

// Both the descriptor and one icon are on disk before the start. The taxi entry has no icon file,
// so it is listed but cannot be displayed.
TEST_F(CrossPromo, CachedStart_UsesTheFilesOfEarlierRunsWithoutDownloading) {
  // The services have not started yet, so the folder has to be made by hand.
  std::filesystem::create_directories(dir + "/data");
  WriteFile("data/Icon_MoreApps.json",
            Descriptor({{"bus", "http://nowhere/b.png", "com.k.bus"}, {"taxi", "http://nowhere/t.png", "com.k.taxi"}}));
  WriteFile("data/IconImagecom.k.bus.png", Png());
  SlotSetup s;
  s.kind = "Icon";
  s.useOldFile = true;
  StartSlot(s);
  EXPECT_EQ(server.Count(), 0u);
  EXPECT_EQ(AppIds(), (std::vector<std::string>{"com.k.bus", "com.k.taxi"})) << "icons are not checked here";
  // A draw may land on taxi, which has no icon to show, so the sprite is only checked while the
  // window is visible.
  for (int i = 0; i < 20; ++i) {
    slot().ShowAd();
    if (Shown()) {
      EXPECT_EQ(Get<Image>("Slot/Window/Icon")->sprite->name, DataFile("IconImagecom.k.bus.png"));
    }
  }
  std::vector<std::string> screens = Screens();
  EXPECT_EQ(static_cast<long>(screens.size()), std::count(screens.begin(), screens.end(), "bus"))
      << "the app without a readable icon is never shown";
}

// One way for the descriptor download to fail, and the log line it must leave.
struct DescriptorFailure {
  // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  testing_support::HttpTestServer::Route route;
  const char* log;  // how a line of the log starts
};

class CrossPromoBadDescriptor : public CrossPromo, public ::testing::WithParamInterface<DescriptorFailure> {};

// Builds a server answer in one expression so the table below can stay flat. The function shares
// its name with the nested type, hence the qualified return type.
testing_support::HttpTestServer::Route Route(int status, std::string body, bool stall = false) {
  testing_support::HttpTestServer::Route r;
  r.status = status;
  r.body = std::move(body);
  r.stall = stall;
  return r;
}

// UseOldFile stays false, so the good cached list is not used as a fallback: the slot ends up
// empty while the file on disk keeps its bytes.
TEST_P(CrossPromoBadDescriptor, LeavesTheSlotEmptyTheCacheUntouchedAndSaysWhy) {
  const DescriptorFailure& c = GetParam();
  std::filesystem::create_directories(dir + "/data");
  std::string good = Descriptor({{"old", "http://x/o.png", "com.k.old"}});
  WriteFile("data/Icon_MoreApps.json", good);
  server.Serve("/apps.json", c.route);
  SlotSetup s;
  s.kind = "Icon";
  StartSlot(s);
  EXPECT_TRUE(slot().Apps.empty());
  EXPECT_TRUE(IconRequests().empty());
  EXPECT_EQ(ReadBytes(DataFile("Icon_MoreApps.json")), good) << "a bad download never replaces a good cache";
  bool said = false;
  for (const LogEntry& e : log->entries()) said |= e.text.rfind(c.log, 0) == 0;
  EXPECT_TRUE(said) << "no log line starts with: " << c.log;
  slot().ShowAd();
  EXPECT_FALSE(Shown());
}

// The Huge body is 70 * 1024 spaces plus "{}", 71682 bytes in all. Leading spaces are legal JSON,
// so only the 65536-byte limit can reject it. The last three bodies arrive whole and are refused
// for their content.
INSTANTIATE_TEST_SUITE_P(
    Table, CrossPromoBadDescriptor,
    ::testing::Values(
        DescriptorFailure{"NotFound", Route(404, "no"), "CrossPromo: WWW error: HTTP/1.1 404"},
        DescriptorFailure{"Stalled", Route(200, "", true), "CrossPromo: WWW error: Operation timed out"},
        DescriptorFailure{"Huge", Route(200, std::string(70 * 1024, ' ') + "{}"), "CrossPromo: WWW error: response larger than 65536 bytes"},
        DescriptorFailure{"NotJson", Route(200, "<html>nope</html>"), "CrossPromo: the descriptor from"},
        DescriptorFailure{"ListNotAList", Route(200, R"({"AppsList-Android": {"Id": "x"}})"),
                          "CrossPromo: the descriptor from"},
        DescriptorFailure{"EntryNotAnObject", Route(200, R"({"AppsList-Android": ["com.k.bus"]})"),
                          "CrossPromo: the descriptor from"}),
    [](const auto& info) { return std::string(info.param.name); });

// The table above compares only the start of the line; this also pins the warning level and the
// full address in the text.
TEST_F(CrossPromo, BadDescriptorText_IsNamedInAWarning) {
  server.Serve("/apps.json", "<html>nope</html>");
  StartSlot({});
  bool warned = false;
  for (const LogEntry& e : log->entries())
    warned |= e.level == LogLevel::Warning && e.text.rfind("CrossPromo: the descriptor from " + server.Url("/apps.json") +
                                                             " cannot be used: ", 0) == 0;
  EXPECT_TRUE(warned);
}

// Showing on start is switched on, so the window stays hidden because there is nothing to show,
// not because nobody asked.
TEST_F(CrossPromo, EmptyList_RequestsNoIconAndNeverShows) {
  server.Serve("/apps.json", R"({"AppsList-Android": []})");
  SlotSetup s;
  s.showAdOnStart = true;
  StartSlot(s);
  EXPECT_TRUE(IconRequests().empty());
  EXPECT_FALSE(Shown());
}

// Each id but one breaks the file-name rule in its own way: a path going up, a leading dot, a
// slash, two dots in a row, nothing at all, and percent signs. Only com.k.fine remains.
TEST_F(CrossPromo, HostileIds_SkipTheirAppAndNothingIsWrittenOutsideTheDataFolder) {
  std::vector<PromoApp> apps = {App("a", "../../escaped"), App("b", ".hidden"), App("c", "dir/sub"),
                                App("d", "com.k..up"),     App("e", ""),         App("f", "com.k.fine"),
                                App("g", "%2e%2e")};
  ServeApps(apps);
  StartSlot({});
  EXPECT_EQ(AppIds(), std::vector<std::string>{"com.k.fine"});
  EXPECT_EQ(IconRequests(), std::vector<std::string>{"/icons/f.png"}) << "a skipped app's icon is not even fetched";
  EXPECT_EQ(CacheFiles(), std::set<std::string>{"data/InhouseAdImagecom.k.fine.png"});
  // CacheFiles looks only below the data root, so the folder above it is checked separately.
  EXPECT_FALSE(fs::exists(fs::path(dir).parent_path() / "escaped.png"));
  EXPECT_TRUE(log->Contains(
      "CrossPromo: skipping the app \"../../escaped\": its id cannot name a file (letters, digits, '.', '_' and '-' only)"));
}

// An icon from an earlier run does not rescue an app whose new download fails: com.k.bad leaves
// the list, yet its old picture stays on disk.
TEST_F(CrossPromo, IconFailures_SkipTheAppAndKeepTheCachedIcon) {
  std::filesystem::create_directories(dir + "/data");
  WriteFile("data/InhouseAdImagecom.k.bad.png", Png(2, 2, 0xff00ff00u));
  ServeApps({App("gone", "com.k.gone"), App("bad", "com.k.bad"), App("bus", "com.k.bus")});
  // These two routes replace the valid pictures that ServeApps just set up.
  server.Serve("/icons/gone.png", "", 404);
  server.Serve("/icons/bad.png", "this is not a picture");
  StartSlot({});
  EXPECT_EQ(AppIds(), std::vector<std::string>{"com.k.bus"});
  EXPECT_EQ(log->Count("CrossPromo: Failded to load image"), 2);
  EXPECT_TRUE(log->Contains("CrossPromo: WWW error: HTTP/1.1 404"));
  EXPECT_TRUE(log->Contains("CrossPromo: the icon of com.k.bad is not a PNG or JPEG image"));
  EXPECT_EQ(ReadBytes(DataFile("InhouseAdImagecom.k.bad.png")), Png(2, 2, 0xff00ff00u));
  EXPECT_FALSE(fs::exists(DataFile("InhouseAdImagecom.k.gone.png")));
}

// The good app comes last, so its presence in the list proves that the queue went on after both
// failures. The big icon is one byte over the limit, the smallest size that must be refused.
TEST_F(CrossPromo, HugeOrStalledIcon_IsCutOffAndTheRestGoOn) {
  testing_support::HttpTestServer::Route stalled;
  stalled.stall = true;
  ServeApps({App("big", "com.k.big"), App("slow", "com.k.slow"), App("bus", "com.k.bus")});
  server.Serve("/icons/big.png", std::string(CrossPromoController::kMaxIconBytes + 1, 'x'));
  server.Serve("/icons/slow.png", stalled);
  StartSlot({});
  EXPECT_EQ(AppIds(), std::vector<std::string>{"com.k.bus"});
  EXPECT_TRUE(log->Contains("CrossPromo: WWW error: response larger than 1048576 bytes"));
}

// 53 apps minus the 50 kept gives the 3 named in the log. They all share one icon address, yet 50
// requests are made: downloads are counted per app, not per address.
TEST_F(CrossPromo, MoreThanFiftyApps_KeepsTheFirstFifty) {
  std::vector<PromoApp> apps;
  for (int i = 0; i < 53; ++i) apps.push_back({"app" + std::to_string(i), server.Url("/icons/one.png"), "com.k.a" + std::to_string(i)});
  server.Serve("/icons/one.png", Png());
  server.Serve("/apps.json", Descriptor(apps));
  StartSlot({});
  EXPECT_EQ(slot().Apps.size(), 50u);
  EXPECT_EQ(IconRequests().size(), 50u);
  EXPECT_TRUE(log->Contains("CrossPromo: the descriptor lists more than 50 apps; the last 3 are left out"));
}

// The scene points away from the test server, so the app can only have come through the address in
// the settings.
TEST_F(CrossPromo, Settings_CrossPromoUrlReplacesTheScenesAddress) {
  ServeApps({App("bus", "com.k.bus")});
  SlotSetup s;
  s.url = "http://127.0.0.1:9/never.json";
  StartSlot(s, R"(, "crossPromoUrl": ")" + server.Url("/apps.json") + "\"");
  EXPECT_EQ(AppIds(), std::vector<std::string>{"com.k.bus"});
}

// The icon fails on purpose, because with logging on that produces "CrossPromo:" lines, as
// IconFailures shows.
TEST_F(CrossPromo, LogOff_WritesNoDiagnosticLines) {
  ServeApps({App("bus", "com.k.bus")});
  server.Serve("/icons/bus.png", "", 404);
  SlotSetup s;
  s.logOn = false;
  StartSlot(s);
  for (const LogEntry& e : log->entries()) EXPECT_EQ(e.text.rfind("CrossPromo:", 0), std::string::npos) << e.text;
}

// Unknown keys are ignored, and an empty object still counts as an entry, so AppsCount is 2.
// Rejecting entries without a usable id is left to the slot.
TEST(CrossPromoDescriptor, Parse_ReadsTheAndroidListOnly) {
  std::string error;
  auto d = CrossPromoDescriptor::Parse(
      R"({"AppsList-iOS": [{"Id": "ios"}], "AppsList-Android": [{"AppTitle": "Bus", "Id": "com.k.bus", "Extra": 1}, {}]})",
      &error);
  ASSERT_TRUE(d) << error;
  ASSERT_EQ(d->AppsCount, 2);
  EXPECT_EQ(d->Items[0].AppTitle, "Bus");
  EXPECT_EQ(d->Items[0].Id, "com.k.bus");
  EXPECT_EQ(d->Items[0].IconUrl, "") << "a missing key leaves its field empty";
  EXPECT_EQ(d->Items[1].Id, "");
  // "Apps" is not the key the parser reads, so this counts as a missing list and not as an error.
  auto none = CrossPromoDescriptor::Parse(R"({"Apps": []})", &error);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->AppsCount, 0) << "a missing list gives zero apps";
}

// Dots are allowed inside an id, but not first and not two in a row; separators, spaces, control
// characters and bytes outside ASCII are refused.
TEST(CrossPromoDescriptor, SafeIds) {
  for (const char* ok : {"com.kestavel.bus", "a", "A-b_c.9"}) EXPECT_TRUE(IsSafeAppId(ok)) << ok;
  for (const char* bad : {"", ".", "..", ".x", "a..b", "a/b", "a\\b", "a b", "a\nb", "\xc3\xa9t\xc3\xa9"})
    EXPECT_FALSE(IsSafeAppId(bad)) << bad;
  // Every character here is allowed, so only the length can cause the refusal.
  EXPECT_FALSE(IsSafeAppId(std::string(201, 'a'))) << "too long for a file name";
}

}  // namespace
