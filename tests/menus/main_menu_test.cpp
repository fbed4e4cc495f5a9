/*
 * Drives the main menu in a small JSON scene and checks the coin label, the video reward, the play
 * button and the privacy link. MainMenu::LoadMenu builds the scene and can add the ad and
 * analytics services, so the same menu is tested with and without them. Coins go into the
 * preferences before loading, and one Step follows so that the menu can start and fill its label.
 * Results are then read from the preferences, the label, the log, the device's list of opened
 * addresses or the active scene.
 */
#include <gtest/gtest.h>

#include <limits>

#include "ads/services_fixture.h"
#include "menus/ui_all.h"
#include "platform/device/device.h"
#include "platform/persist/prefs_store.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// A main menu with its coin label and loader.
std::string MenuScene(const std::string& link = "https://kestavel.example/privacy") {
  // The coin label starts as "-", so a test that reads "0" knows the menu wrote it and is not
  // seeing the scene's initial text.
  std::string s = R"({"scene": "Menu", "objects": [
    {"id": 1, "name": "Coins", "components": [{"type": "Text", "fields": {"text": "-"}}]},
    {"id": 2, "name": "LoadingPanel", "active": false},
    {"id": 3, "name": "LoadingSlider", "components": [{"type": "Slider"}]},
    {"id": 4, "name": "Loading", "components": [{"type": "Loading", "fields": {
      "loading": {"ref": 2}, "loadingSlider": {"ref": 3}}}]},
    {"id": 5, "name": "Menu", "components": [{"type": "UiAll", "fields": {
      "coinstext": {"ref": 1}, "pirvacyPolicyLink": ")" + link + R"("}}]})";
  return s + "]}";
}

class MainMenu : public EngineTest {
 protected:
  // The menu; `services` adds the ad and analytics services that normally
  // come from the splash scene (offline).
  void LoadMenu(bool services, const std::string& link = "https://kestavel.example/privacy") {
    LoadJson(MenuScene(link));
    if (!services) return;
    engine::Services::Start(*eng, {true});
    // Additive loading keeps the menu scene in place beside the service objects; both are there
    // before the test takes its first Step.
    LoadJson(testing_support::ServicesScene{}.Json(), LoadMode::Additive);
  }
  UiAll* menu() { return Get<UiAll>("Menu"); }
  std::string coinsShown() { return Get<Text>("Coins")->text; }
};

TEST_F(MainMenu, Start_ShowsTheBalanceAndReportsTheScreen) {
  eng->prefs().SetInt("coins", 250);
  LoadMenu(false);
  Step();
  EXPECT_EQ(coinsShown(), "250");
  EXPECT_TRUE(log->Contains("Analytics")) << "without analytics the screen report is logged instead";
}

TEST_F(MainMenu, Start_WithAnalyticsPresent_LogsNoFailure) {
  LoadMenu(true);
  Step();
  EXPECT_EQ(coinsShown(), "0");
  // The missing-service report contains this word, so its absence shows that the screen report
  // reached the service.
  EXPECT_FALSE(log->Contains("Analytics"));
}

// The coins expected afterwards are startCoins plus reward, so 40 and 100 give 140 and the label
// must read the same. failureLogged is the opposite of services in these cases: the reward is paid
// either way, and the log line alone differs.
struct VideoCase {
  const char* name;
  bool services;
  int startCoins;
  int reward;
  bool failureLogged;
  const char* shown;
};

class MainMenuVideo : public MainMenu, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(MainMenuVideo, WatchVideo_PaysAtOnceWhateverTheAdFacadeDid) {
  const VideoCase& c = GetParam();
  eng->prefs().SetInt("coins", c.startCoins);
  LoadMenu(c.services);
  Step();
  menu()->WatchVideo(c.reward);
  // No Step comes between the call and this check, so the reward has to be stored within
  // WatchVideo itself and cannot wait for an ad to finish.
  EXPECT_EQ(eng->prefs().GetInt("coins"), c.startCoins + c.reward);
  EXPECT_EQ(coinsShown(), c.shown);
  EXPECT_EQ(log->Contains("No Rewarded Ads"), c.failureLogged);
}

INSTANTIATE_TEST_SUITE_P(Cases, MainMenuVideo,
                         ::testing::Values(VideoCase{"NoAdService", false, 0, 100, true, "100"},
                                           VideoCase{"WithAdService", true, 40, 100, false, "140"},
                                           // The balance is never clamped; a video lifts it from below zero.
                                           VideoCase{"FromANegativeBalance", false, -30, 100, true, "70"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainMenu, PlayButton_LoadsLevelSelectionEvenWhenTheInterstitialFails) {
  LoadMenu(false);
  Step();
  menu()->playBtn();
  EXPECT_TRUE(log->Contains("No Ads"));
  // This is checked before any further Step, while the menu is still the loaded scene and its
  // panel can be found.
  EXPECT_TRUE(Find("LoadingPanel")->activeSelf()) << "the loading panel shows while the next scene loads";
  Step(2);
  ASSERT_NE(eng->scenes().activeScene(), nullptr);
  EXPECT_EQ(eng->scenes().activeScene()->name(), "LevelSelection");
}

TEST_F(MainMenu, PrivacyPolicy_OpensTheConfiguredAddressThroughTheDevice) {
  LoadMenu(false);
  Step();
  menu()->PrivacyPolicy();
  ASSERT_EQ(eng->device().openedUrls().size(), 1u);
  EXPECT_EQ(eng->device().openedUrls()[0], "https://kestavel.example/privacy");
}

TEST_F(MainMenu, PrivacyPolicy_WithoutAnAddress_OpensNothingAndSaysSo) {
  LoadMenu(false, "");
  Step();
  // Starting the menu without services already logs a line, so the log is emptied to make the
  // count below cover PrivacyPolicy alone.
  log->Clear();
  menu()->PrivacyPolicy();
  EXPECT_TRUE(eng->device().openedUrls().empty());
  ASSERT_EQ(log->entries().size(), 1u);
  EXPECT_EQ(log->entries()[0].level, LogLevel::Warning);
}


TEST_F(MainMenu, WatchVideo_AtTheTopOfTheIntRange_StopsThere) {
  // Only 10 coins fit below the limit, so a plain addition of 100 would overflow a signed int. The
  // expected balance is the limit itself, with the other 90 coins dropped.
  eng->prefs().SetInt("coins", std::numeric_limits<int>::max() - 10);
  LoadMenu(false);
  Step();
  menu()->WatchVideo(100);
  EXPECT_EQ(eng->prefs().GetInt("coins"), std::numeric_limits<int>::max());
  EXPECT_EQ(coinsShown(), std::to_string(std::numeric_limits<int>::max()));
}

}  // namespace
