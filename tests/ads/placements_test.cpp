/*
 * Checks what ads and pauses do as windows come and go: panels that hide or swap banners, a
 * component that freezes the game, and an ad entry inside a level list. The panel and pause tests
 * mostly work by switching objects active or inactive, since the components react to that, and
 * then read the ad windows, the time scale and the audio pause. The list tests read the order of
 * the children instead. Banner behaviour depends on the kind given to the scene, so each test
 * picks it before loading.
 */
#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "ads/cross_promo_controller.h"
#include "ads/pause_on_show.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"

using namespace engine;
using testing_support::AdsTest;
using testing_support::ServicesScene;

namespace {

// Shared start-up and shortcuts for the panel and list tests.
class Placements : public AdsTest {
 protected:
  // Adds the given JSON objects to the standard services scene. Pass false for withApp when the
  // test serves its own descriptor, since ServeOneApp would put an app in its place.
  void StartWith(const std::string& banner, const std::string& objects, bool withApp = true) {
    if (withApp) ServeOneApp();
    ServicesScene scene;
    scene.banner = banner;
    scene.extra = objects;
    StartAds("", scene);
  }
  // The panel starts inactive, so its first activation is what sets off the component under test.
  void Open(const std::string& path, bool on) { Find(path)->SetActive(on); }
  void ShowSlot(const std::string& slot) { Get<CrossPromoController>("Ads/" + slot)->ShowAd(); }
};

// A printf pattern: the single %s takes the component type, and no other percent sign may be
// added.
const char* kPanel = R"({"id": 100, "name": "Panel", "active": false, "components": [{"type": "%s"}]})";

std::string PanelWith(const char* type) {
  // The pattern is under 80 characters, which leaves ample room for a type name. snprintf would
  // cut a longer one short, and the scene would no longer be valid JSON.
  char buf[256];
  std::snprintf(buf, sizeof buf, kPanel, type);
  return buf;
}

// Both banners are opened by hand, but closing the panel restores only the configured kind, not
// the windows that were open before.
TEST_F(Placements, HideBanner_KeepsBannersOffWhileItsPanelIsOpen) {
  StartWith("SmartBanner", PanelWith("HideBanner"));
  ShowSlot("SmartBanner");
  ShowSlot("TopBanner");
  Open("Panel", true);
  EXPECT_FALSE(WindowShown("SmartBanner"));
  EXPECT_FALSE(WindowShown("TopBanner"));
  Open("Panel", false);
  EXPECT_TRUE(WindowShown("SmartBanner")) << "the configured banner comes back";
  EXPECT_FALSE(WindowShown("TopBanner"));
}

// No banner is opened beforehand, so none shows while the panel is open; closing it then shows the
// configured top banner.
TEST_F(Placements, NativePanel_UnderTopBanner_ShowsTheNativeWindowAndLeavesTheBanner) {
  StartWith("TopBanner", PanelWith("NativeAdsController"));
  Open("Panel", true);
  EXPECT_TRUE(WindowShown("Native"));
  EXPECT_FALSE(WindowShown("SmartBanner"));
  EXPECT_FALSE(WindowShown("TopBanner")) << "left as it was";
  Open("Panel", false);
  EXPECT_FALSE(WindowShown("Native"));
  EXPECT_TRUE(WindowShown("TopBanner"));
}

// Without a configured kind the panel brings in the smart banner itself, hides the top one opened
// by hand, and takes the smart one away again on closing.
TEST_F(Placements, NativePanel_WithoutABannerKind_AlsoShowsTheSmartBannerUntilItCloses) {
  StartWith("None", PanelWith("NativeAdsController"));
  ShowSlot("TopBanner");
  Open("Panel", true);
  EXPECT_TRUE(WindowShown("Native"));
  EXPECT_TRUE(WindowShown("SmartBanner"));
  EXPECT_FALSE(WindowShown("TopBanner"));
  Open("Panel", false);
  EXPECT_FALSE(WindowShown("Native"));
  EXPECT_FALSE(WindowShown("SmartBanner"));
}

// A banner kind, which also names the test, and whether the smart banner shows while the timeline
// panel is open.
struct TimelineCase {
  const char* kind;
  bool smartWhileOpen;
};

class TimelinePlacement : public Placements, public ::testing::WithParamInterface<TimelineCase> {};

// After closing, the smart banner is hidden for every kind, even when SmartBanner is configured;
// this differs from HideBanner, which brings the configured one back.
TEST_P(TimelinePlacement, SmartBannerDuringTheCutsceneOnlyWithoutABannerKind) {
  StartWith(GetParam().kind, PanelWith("TimelineAdsController"));
  Open("Panel", true);
  EXPECT_EQ(WindowShown("SmartBanner"), GetParam().smartWhileOpen);
  Open("Panel", false);
  EXPECT_FALSE(WindowShown("SmartBanner"));
}

INSTANTIATE_TEST_SUITE_P(Table, TimelinePlacement,
                         ::testing::Values(TimelineCase{"None", true}, TimelineCase{"SmartBanner", false},
                                           TimelineCase{"TopBanner", false}),
                         [](const auto& info) { return std::string(info.param.kind); });

// ---------------------------------------------------------------- PauseOnShow

class Pause : public testing_support::EngineTest {
 protected:
  // The base set-up comes first because it prepares what LoadJson needs. Both windows start
  // inactive, so no test begins paused.
  void SetUp() override {
    EngineTest::SetUp();
    LoadJson(R"({"scene": "P", "objects": [
      {"id": 1, "name": "A", "active": false, "components": [{"type": "PauseOnShow"}]},
      {"id": 2, "name": "B", "active": false, "components": [{"type": "PauseOnShow"}]}]})");
  }
  void Show(const char* name, bool on) { Find(name)->SetActive(on); }
};

// Starts from 0.5 instead of the usual 1, so restoring a fixed scale instead of the earlier one
// would fail.
TEST_F(Pause, AWindow_FreezesTheGameAndItsSoundUntilItCloses) {
  eng->setTimeScale(0.5f);
  Show("A", true);
  EXPECT_EQ(eng->timeScale(), 0);
  EXPECT_TRUE(AudioListener::pause());
  Show("A", false);
  EXPECT_EQ(eng->timeScale(), 0.5f);
  EXPECT_FALSE(AudioListener::pause());
}

// The windows close in the order they opened, so the first to close is the one that saw the
// running scale. The game must stay at 0 until the second is gone, and then return to 1, not to
// the 0 that B found.
TEST_F(Pause, StackedWindows_TheGameResumesWhenTheLastCloses) {
  Show("A", true);
  Show("B", true);
  Show("A", false);
  EXPECT_EQ(eng->timeScale(), 0) << "the other window still holds the game";
  EXPECT_TRUE(AudioListener::pause());
  Show("B", false);
  EXPECT_EQ(eng->timeScale(), 1) << "at the scale seen before the first window";
  EXPECT_FALSE(AudioListener::pause());
}

// A releases only a pause it made itself: its call changes nothing while the game runs, nor while
// B holds it.
TEST_F(Pause, ResumeWithoutAPause_LeavesTheGameRunning) {
  Get<PauseOnShow>("A")->PauseApp(false);
  EXPECT_EQ(eng->timeScale(), 1);
  Show("B", true);
  Get<PauseOnShow>("A")->PauseApp(false);
  EXPECT_EQ(eng->timeScale(), 0) << "someone else's pause is not lifted";
}

// ---------------------------------------------------------------- LevelsAdsHandler

class LevelList : public Placements {
 protected:
  // Puts an ad entry between two levels, with a half-size scale that a test can see being reset.
  // The slot refers only to a window and an image, with no title text or button.
  void StartList(bool withApp = true) {
    StartWith("None", R"({"id": 100, "name": "List", "components": [{"type": "ScrollRect", "fields": {"content": {"ref": 101}}}]},
      {"id": 101, "name": "Content", "parent": 100, "components": [{"type": "RectTransform"}]},
      {"id": 102, "name": "Level1", "parent": 101},
      {"id": 103, "name": "AdEntry", "parent": 101, "scale": [0.5, 0.5, 0.5], "components": [
        {"type": "CrossPromoController", "fields": {"DescriptorUrl": ")" + server.Url("/apps.json") +
               R"(", "PromoWindow": {"ref": 104}, "PromoImage": {"ref": 105}}},
        {"type": "LevelsAdsHandler"}]},
      {"id": 104, "name": "Window", "parent": 103},
      {"id": 105, "name": "Icon", "parent": 104, "components": [{"type": "Image"}]},
      {"id": 106, "name": "Level2", "parent": 101})", withApp);
  }
  // Children come in list order, so comparing the result checks position as well as presence.
  std::vector<std::string> Entries() {
    std::vector<std::string> out;
    for (Transform* t : Find("List/Content")->transform().children()) out.push_back(t->gameObject().name());
    return out;
  }
};

// The entry is taken out at the start and returns at index 1, between the levels, not at the end.
TEST_F(LevelList, AdEntry_LeavesTheListUntilItsSlotHasAnApp) {
  StartList();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Level1", "Level2"}));
  Get<CrossPromoController>("AdEntry")->ShowAd();
  // The entry is looked for after one more frame, not straight after ShowAd.
  Step();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Level1", "AdEntry", "Level2"})) << "back at its old place";
  // It was 0.5 in the scene, so its return also resets the scale.
  EXPECT_EQ(Find("List/Content/AdEntry")->transform().localScale().x, 1);
}

// The empty list is served before the start, and the false argument keeps it from being replaced
// by one with an app. Two seconds give the entry time to come back if it were going to.
TEST_F(LevelList, AdEntryWithoutApps_StaysOutOfTheList) {
  server.Serve("/apps.json", R"({"AppsList-Android": []})");
  StartList(false);
  RunSeconds(2);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Level1", "Level2"}));
}

}  // namespace
