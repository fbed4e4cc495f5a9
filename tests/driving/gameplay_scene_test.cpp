/*
 * Loads the Gameplay and City scenes from the assets and checks that they start a level, set the
 * references the HUD needs and log no exception. The level that runs is picked by the stored
 * Activity value, so tests that care about it write it before loading. The parameterized suite
 * rewrites the Gameplay file with chosen root objects moved to the end and loads that copy, which
 * shows whether startup depends on the order of objects in the file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "driving/fuel_manager.h"
#include "driving/mobile_manager.h"
#include "driving/path_manager.h"
#include "driving/ui_manager.h"
#include "missions/activity.h"
#include "missions/activity_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/persist/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "story/timeline_controller.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class GameplayScene : public EngineTest {};

TEST_F(GameplayScene, LoadsTheCityAndStartsTheStoredLevel) {
  eng->scenes().LoadNow("Gameplay");
  Step(3);
  EXPECT_NE(Find("Ground"), nullptr) << "City is loaded additively";
  EXPECT_FALSE(Find("HUD/Loading")->activeSelf());
  EXPECT_TRUE(Find("Environment")->activeSelf());
  auto* manager = ActivityManager::Instance().Get();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->currentActivity);
  // The count is exact, so a third start fails the test just as a missing one does.
  EXPECT_EQ(log->Count("Level1 Activity Start"), 2) << "once at scene start, once after the environment";
  EXPECT_FALSE(log->Contains("Exception"));
}

// Every level index a player can reach (0 to 4) must select a level.
TEST_F(GameplayScene, EveryReachableLevelIndexRunsALevel) {
  // Activity is stored before the load because the level is chosen while the scene starts. The
  // five loads share one engine, with no reset between them.
  for (int level = 0; level <= 4; ++level) {
    eng->prefs().SetInt("Activity", level);
    eng->scenes().LoadNow("Gameplay");
    Step(2);
    EXPECT_TRUE(ActivityManager::Instance()->currentActivity) << "Activity " << level;
  }
}

TEST_F(GameplayScene, HudWiring_EveryReferenceTheLevelUsesIsSet) {
  eng->scenes().LoadNow("Gameplay");
  Step(1);
  UIManager* ui = UIManager::Instance().Get();
  ASSERT_NE(ui, nullptr);
  // One unset reference makes the whole condition false, so after a failure look at each operand
  // in turn.
  EXPECT_TRUE(ui->ActionButton && ui->ControlsGroup && ui->HUDIndicatorGroup && ui->KMH_Needle &&
              ui->MissionRewardTxt && ui->MissionFailedText && ui->MissionCompletePanel && ui->MissionFailedPanel &&
              ui->PausePanel && ui->lvlSkipAlertPanelBG && ui->lvlSkipAlertPanel && ui->Loading && ui->hinttext &&
              ui->Hintpanel && ui->HintButton && ui->TimerObj && ui->Timetext && ui->Audios &&
              ui->levelcpmletesound && ui->Levelfailsound);
  FuelManager* fuel = FuelManager::instance.Get();
  ASSERT_NE(fuel, nullptr);
  // Compares the lengths of the two lists and not their entries.
  EXPECT_EQ(fuel->FuelTriggers.size(), fuel->Pumpboy.size());
  EXPECT_TRUE(fuel->Audio && fuel->lowfuelsound && fuel->FuelFillTimeline && fuel->Coinstext);
  mobileManager* phone = mobileManager::Instance().Get();
  ASSERT_NE(phone, nullptr);
  EXPECT_GE(phone->tutorialPanels.size(), 2u);
}

// The shipped level with its hubs moved to the end of the file: behaviours
// before them find them while the file loads, so the level still starts and
// the ribbon still leads to the first ride.
struct MovedLast {
  const char* name;
  std::vector<std::string> objects;  // root objects moved to the end, in this order
};

class GameplaySceneOrder : public GameplayScene, public testing::WithParamInterface<MovedLast> {
 protected:
  // The generated scene holds one object a line.
  std::string Reordered() const {
    // Splits the file into head, object lines and tail, takes out the named root objects and joins
    // everything again with those objects last. moved has one slot for each requested name, so
    // they end up in the order of GetParam().objects, whatever their order in the file.
    std::ifstream in(AssetsDir() + "/scenes/Gameplay.json");
    std::vector<std::string> head, objects, moved(GetParam().objects.size()), tail;
    std::string line;
    // Turns true at the first object line and stays true, so other lines go to head before that
    // point and to tail after it.
    bool inObjects = false;
    while (std::getline(in, line)) {
      // An object line is recognised by its exact indent and opening key, so this must change
      // together with the layout of the scene file.
      if (line.starts_with("    {\"id\"")) {
        inObjects = true;
        // Commas are stripped here because any object may become the last one, which must have
        // none. They are put back when the text is joined.
        if (line.ends_with(",")) line.pop_back();
        bool taken = false;
        // The name must be followed directly by the components key and the line must hold no
        // parent key, so a child object of the same name stays where it is.
        for (size_t i = 0; i < moved.size(); ++i)
          if (line.find("\"name\": \"" + GetParam().objects[i] + "\", \"components\"") != std::string::npos &&
              line.find("\"parent\"") == std::string::npos) {
            moved[i] = line;
            taken = true;
          }
        if (!taken) objects.push_back(line);
      } else {
        (inObjects ? tail : head).push_back(line);
      }
    }
    // A missing object is reported with EXPECT, since the ASSERT macros cannot be used in a
    // function that returns a value.
    for (size_t i = 0; i < moved.size(); ++i) {
      EXPECT_FALSE(moved[i].empty()) << "no root object " << GetParam().objects[i] << " in Gameplay.json";
      objects.push_back(moved[i]);
    }
    std::string out;
    for (const std::string& l : head) out += l + "\n";
    // Objects a, b and c come out as "a,", "b," and "c": the comma is written while i + 1 is below
    // the size.
    for (size_t i = 0; i < objects.size(); ++i) out += objects[i] + (i + 1 < objects.size() ? ",\n" : "\n");
    for (const std::string& l : tail) out += l + "\n";
    return out;
  }
};

TEST_P(GameplaySceneOrder, LevelStartsAndTheRibbonLeadsToTheRide) {
  eng->scenes().LoadNow(WriteFile("Gameplay.json", Reordered()));
  Step(3);
  EXPECT_EQ(log->Count("Level1 Activity Start"), 2) << "the level never started";
  Find("Levels/Level1/Rides/Ride1")->SetActive(true);
  Step(1);
  ASSERT_TRUE(PathManager::instance());
  EXPECT_EQ(PathManager::instance()->m_TargetNode.Get(), &Find("Levels/Level1/Rides/Ride1/Pickup")->transform());
  EXPECT_FALSE(log->Contains("Exception"));
}

// BothLast names PathManager first, so GameManager becomes the very last object. The names turn
// into test name suffixes and so must stay plain letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, GameplaySceneOrder,
                         testing::Values(MovedLast{"GameManagerLast", {"GameManager"}},
                                         MovedLast{"PathManagerLast", {"PathManager"}},
                                         MovedLast{"BothLast", {"PathManager", "GameManager"}}),
                         [](const testing::TestParamInfo<MovedLast>& i) { return std::string(i.param.name); });

TEST_F(GameplayScene, CityLoadsOnItsOwn) {
  eng->scenes().LoadNow("City");
  Step(1);
  for (const char* path : {"Ground", "Navigation", "Landmarks/Market", "FuelStations/FuelPump", "RoadRecovery"})
    EXPECT_NE(Find(path), nullptr) << path;
  EXPECT_FALSE(log->Contains("Exception"));
}

}  // namespace
