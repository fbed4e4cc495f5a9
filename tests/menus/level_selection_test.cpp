/*
 * Runs the level selection screen in small scenes built from JSON and checks which buttons can be
 * pressed, what a press stores and which scene follows. LevelsScene writes the scene text, the
 * LevelSelect fixture finds buttons by name, and LevelUnlock repeats one check over a table of
 * unlock levels. Preferences are written before the screen is loaded or enabled again, since that
 * is when it reads them. Scene changes are not immediate, so the tests step the engine before they
 * look at the new active scene.
 */
#include <gtest/gtest.h>

#include "menus/level_selection.h"
#include "platform/persist/prefs_store.h"
#include "platform/ui/button.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Level selection with `buttons` level buttons, each bound to its index.
std::string LevelsScene(int buttons) {
  std::string s = R"({"scene": "Levels", "objects": [
    {"id": 1, "name": "LoadingPanel", "active": false},
    {"id": 2, "name": "LoadingSlider", "components": [{"type": "Slider"}]},
    {"id": 3, "name": "Loading", "components": [{"type": "Loading", "fields": {
      "loading": {"ref": 1}, "loadingSlider": {"ref": 2}}}]},
    {"id": 4, "name": "Marker"})";
  std::string refs;
  for (int i = 0; i < buttons; ++i) {
    // Button ids run upwards from 10 and the screen has id 99, so the ids stay distinct for up to
    // 89 buttons.
    int id = 10 + i;
    s += R"(, {"id": )" + std::to_string(id) + R"(, "name": "Level)" + std::to_string(i) +
         R"(", "components": [{"type": "Button", "fields": {"onClick": [
           {"target": 99, "component": "LevelSelection", "method": "OnClick_Level", "arg": )" +
         std::to_string(i) + "}]}}]}";
    refs += (i ? ", " : "") + std::string(R"({"ref": )") + std::to_string(id) + "}";
  }
  s += R"(, {"id": 99, "name": "Screen", "components": [{"type": "LevelSelection", "fields": {
      "levelButttons": [)" + refs + "]}}]}]}";
  return s;
}

class LevelSelect : public EngineTest {
 protected:
  Button* level(int i) { return Get<Button>("Level" + std::to_string(i)); }
  int playable(int buttons) {
    int n = 0;
    for (int i = 0; i < buttons; ++i) n += level(i)->interactable ? 1 : 0;
    return n;
  }
};

// Unlock levels count from zero: 1 opens buttons 0 and 1, so two of the five are playable. A level
// past the end, such as 7 with five buttons, opens the whole row.
struct UnlockCase {
  const char* name;
  int unlockLevel;  // -1: key missing (fresh install)
  int buttons;
  int playable;     // the first this many buttons are interactable, the rest not
};

class LevelUnlock : public LevelSelect, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(LevelUnlock, Enable_MakesLevelsUpToTheUnlockedOnePlayable) {
  const UnlockCase& c = GetParam();
  // With -1 the key stays unwritten, so the screen's own fallback decides, and that opens button 0
  // alone.
  if (c.unlockLevel >= 0) eng->prefs().SetInt("UnlockLevel", c.unlockLevel);
  LoadJson(LevelsScene(c.buttons));
  for (int i = 0; i < c.buttons; ++i)
    EXPECT_EQ(level(i)->interactable, i < c.playable) << "button " << i;
  EXPECT_TRUE(log->Contains("Analytics not working in Level Selection"))
      << "the screen report runs after the buttons are set, whatever the unlock level";
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelUnlock,
                         ::testing::Values(UnlockCase{"FreshInstall", -1, 5, 1}, UnlockCase{"SecondUnlocked", 1, 5, 2},
                                           UnlockCase{"AllFiveUnlocked", 4, 5, 5},
                                           UnlockCase{"UnlockBeyondTheLastButton", 7, 5, 5},
                                           UnlockCase{"NoButtons", 3, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelSelect, Reenabling_ReadsTheUnlockLevelAgain) {
  LoadJson(LevelsScene(5));
  EXPECT_EQ(playable(5), 1);
  eng->prefs().SetInt("UnlockLevel", 2);
  // Switching the object off and on enables the screen again; unlock level 2 then opens buttons 0,
  // 1 and 2, hence three.
  Find("Screen")->SetActive(false);
  Find("Screen")->SetActive(true);
  EXPECT_EQ(playable(5), 3);
}

TEST_F(LevelSelect, LockedLevelButton_DoesNothingWhenPressed) {
  LoadJson(LevelsScene(5));
  Step();
  EXPECT_FALSE(level(2)->Press());
  EXPECT_FALSE(log->Contains("Level Clicked 2"));
  // The fallback of -1 is no level index, so getting it back shows that the refused press stored
  // nothing.
  EXPECT_EQ(eng->prefs().GetInt("Activity", -1), -1);
}

TEST_F(LevelSelect, ChoosingALevel_StoresItBeforeTheDriverShopLoads) {
  eng->prefs().SetInt("UnlockLevel", 4);
  LoadJson(LevelsScene(5));
  Step();
  ASSERT_TRUE(level(3)->Press());
  EXPECT_TRUE(log->Contains("Level Clicked 3"));
  EXPECT_EQ(eng->prefs().GetInt("Activity"), 3);
  EXPECT_EQ(eng->scenes().activeScene()->name(), "Levels") << "the driver shop loads asynchronously";
  Step(2);
  EXPECT_EQ(eng->scenes().activeScene()->name(), "CharacterSelection");
}

TEST_F(LevelSelect, Back_LoadsTheMainMenu) {
  LoadJson(LevelsScene(5));
  Step();
  Get<LevelSelection>("Screen")->Back();
  Step(2);
  EXPECT_EQ(eng->scenes().activeScene()->name(), "MainMenu");
}

TEST_F(LevelSelect, RestartLevel_ReloadsTheActiveSceneAfterOneAndAHalfSeconds) {
  LoadJson(LevelsScene(5));
  Step();
  // The scene text creates the marker active, so switching it off here tells the old scene from a
  // reloaded one.
  Find("Marker")->SetActive(false);
  Get<LevelSelection>("Screen")->RestartLevel();
  // At 0.1 s a step, 14 steps reach 1.4 s and two more reach 1.6 s, one check on each side of the
  // 1.5 s delay.
  dt = 0.1;
  Step(14);
  EXPECT_FALSE(Find("Marker")->activeSelf()) << "still the same scene at 1.4 s";
  Step(2);
  ASSERT_NE(Find("Marker"), nullptr);
  EXPECT_TRUE(Find("Marker")->activeSelf()) << "the reloaded scene has a fresh marker";
  EXPECT_EQ(eng->scenes().activeScene()->name(), "Levels");
}

}  // namespace
