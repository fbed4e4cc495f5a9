#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/data_manager.h"
#include "core/save_load_data.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class DataManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    persistent = true;
    EngineTest::SetUp();
  }
  const char* kScene = R"({"scene": "Splash", "objects": [
    {"id": 1, "name": "Data", "components": [{"type": "DataManager"}, {"type": "SceneDataHandler"}]},
    {"id": 2, "name": "Label", "components": [{"type": "Text"}]}]})";
  DataManager* dm() { return DataManager::Instance().Get(); }
};

TEST_F(DataManagerTest, FirstStart_WritesTheDefaultTreeAndTheNextStartLoadsIt) {
  LoadJson(kScene);
  EXPECT_TRUE(log->Contains("Default"));
  EXPECT_FALSE(log->Contains("Load From file"));
  EXPECT_TRUE(SaveLoadData::FileCheck());
  EXPECT_EQ(dm()->Data, MakeDefaultGameData());
  Restart();
  log->Clear();
  LoadJson(kScene);
  EXPECT_TRUE(log->Contains("Load From file"));
  EXPECT_EQ(dm()->Data, MakeDefaultGameData());
}

TEST_F(DataManagerTest, SetCoins_AddsShowsAndSaves) {
  LoadJson(kScene);
  dm()->Data.m_PlayerData.PlayerCoins = 20;
  dm()->SetCoins(-50, Get<Text>("Label"));
  EXPECT_EQ(dm()->GetCoins(), -30);
  EXPECT_EQ(Get<Text>("Label")->text, "X-30");
  EXPECT_EQ(SaveLoadData::LoadData()->m_PlayerData.PlayerCoins, -30);
}

TEST_F(DataManagerTest, Levels_UnlockNextButNotPastTheLast) {
  LoadJson(kScene);
  EXPECT_TRUE(dm()->LevelIsUnlock(0, 0));
  EXPECT_FALSE(dm()->LevelIsUnlock(0, 1));
  dm()->UnlockNextLevel();
  EXPECT_TRUE(dm()->LevelIsUnlock(0, 1));
  EXPECT_FALSE(SaveLoadData::LoadData()->m_EpisodeData[0].m_LevelData[1].Unlock) << "unlocking alone does not save";
  dm()->Data.CurrentLevel = 9;
  EXPECT_EQ(dm()->CurrentLevelScene(), "Level10");
  GameData before = dm()->Data;
  dm()->UnlockNextLevel();
  EXPECT_EQ(dm()->Data, before);
  dm()->UnlockAllLevels(0);
  EXPECT_TRUE(SaveLoadData::LoadData()->m_EpisodeData[0].m_LevelData[9].Unlock);
  EXPECT_THROW(dm()->LevelIsUnlock(1, 0), IndexOutOfRangeException);
}

TEST_F(DataManagerTest, SecondCopy_RemovesItsWholeObject) {
  LoadJson(kScene);
  DataManager* first = dm();
  LoadJson(kScene);
  eng->ProcessDeferred();
  EXPECT_EQ(FindObjectsOfType<DataManager>(true).size(), 1u);
  EXPECT_EQ(dm(), first);
  EXPECT_EQ(&first->gameObject(), Find("Data"));
}

TEST_F(DataManagerTest, DamagedSaveFile_IsKeptAsideAndTheGameStartsFromDefaults) {
  std::filesystem::create_directories(dir + "/data");
  std::ofstream(dir + "/data/Kestavel.Data") << "not a save file at all";
  LoadJson(kScene);
  EXPECT_EQ(dm()->Data, MakeDefaultGameData());
  EXPECT_TRUE(log->Contains("Default"));
  bool keptAside = false;
  for (auto& f : std::filesystem::directory_iterator(dir + "/data"))
    if (f.path().filename().string().rfind("Kestavel.Data.damaged", 0) == 0) keptAside = true;
  EXPECT_TRUE(keptAside) << "the unreadable file is not lost";
  EXPECT_EQ(SaveLoadData::LoadData(), MakeDefaultGameData());
}

}  // namespace
