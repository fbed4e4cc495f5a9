/*
 * Checks how the game's progress tree is kept: first start, later starts, coins and level unlocks,
 * and what is left on disk when reading or writing goes wrong. Most tests load a small scene whose
 * DataManager reads or creates the save during the load, then change the tree through it and read
 * the file back with SaveLoadData to compare memory with disk. Anything that has to be on disk
 * beforehand, such as progress, damage, leftovers or an injected fault, must therefore be in place
 * before LoadJson. The last test runs an engine without a data folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "core/data_manager.h"
#include "core/save_load_data.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"
#include "support/fault_plan.h"
#include "support/temp_dir.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::FaultPlan;
using testing_support::Faults;
using testing_support::ReadBytes;
using testing_support::WriteBytes;

namespace {

class DataManagerTest : public EngineTest {
 protected:
  void SetUp() override {
    // Has to be on before the base SetUp runs. The tests below look for the save file in the
    // `data` folder under `dir`.
    persistent = true;
    EngineTest::SetUp();
  }
  const char* kScene = R"({"scene": "Splash", "objects": [
    {"id": 1, "name": "Data", "components": [{"type": "DataManager"}, {"type": "SceneDataHandler"}]},
    {"id": 2, "name": "Label", "components": [{"type": "Text"}]}]})";
  // Looked up on each call and not stored, because Restart is followed by a new load and a pointer
  // kept from before would be stale.
  DataManager* dm() { return DataManager::Instance().Get(); }
};

TEST_F(DataManagerTest, FirstStart_WritesTheDefaultTreeAndTheNextStartLoadsIt) {
  LoadJson(kScene);
  EXPECT_TRUE(log->Contains("Default"));
  EXPECT_FALSE(log->Contains("Load From file"));
  EXPECT_TRUE(SaveLoadData::FileCheck());
  EXPECT_EQ(dm()->Data, MakeDefaultGameData());
  Restart();
  // Drops the lines of the first start, so the check below can be met only by the second.
  log->Clear();
  LoadJson(kScene);
  EXPECT_TRUE(log->Contains("Load From file"));
  EXPECT_EQ(dm()->Data, MakeDefaultGameData());
}

TEST_F(DataManagerTest, SetCoins_AddsShowsAndSaves) {
  LoadJson(kScene);
  dm()->Data.m_PlayerData.PlayerCoins = 20;
  // The amount is added, not assigned, and the balance may go below zero: 20 - 50 = -30. The label
  // shows it after an X.
  dm()->SetCoins(-50, Get<Text>("Label"));
  EXPECT_EQ(dm()->GetCoins(), -30);
  EXPECT_EQ(Get<Text>("Label")->text, "X-30");
  EXPECT_EQ(SaveLoadData::LoadData()->m_PlayerData.PlayerCoins, -30);
}

TEST_F(DataManagerTest, Levels_UnlockNextButNotPastTheLast) {
  LoadJson(kScene);
  EXPECT_TRUE(dm()->LevelIsUnlock(0, 0));
  EXPECT_FALSE(dm()->LevelIsUnlock(0, 1));
  // Opens the level after CurrentLevel in memory only; something else has to save it.
  // UnlockAllLevels, further down, saves by itself.
  dm()->UnlockNextLevel();
  EXPECT_TRUE(dm()->LevelIsUnlock(0, 1));
  EXPECT_FALSE(SaveLoadData::LoadData()->m_EpisodeData[0].m_LevelData[1].Unlock) << "unlocking alone does not save";
  // Levels count from 0 while scene names count from 1, so index 9 is Level10, the last one. There
  // is no index 10 to unlock, and the whole tree must stay as it was.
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
  // The second copy is removed with the deferred work, so counting before this call could still
  // find two.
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
  // The name is matched by its beginning only, so whatever follows "damaged" may vary.
  bool keptAside = false;
  for (auto& f : std::filesystem::directory_iterator(dir + "/data"))
    if (f.path().filename().string().rfind("Kestavel.Data.damaged", 0) == 0) keptAside = true;
  EXPECT_TRUE(keptAside) << "the unreadable file is not lost";
  // The original path holds a fresh default save by now, next to the damaged one.
  EXPECT_EQ(SaveLoadData::LoadData(), MakeDefaultGameData());
}

namespace fs = std::filesystem;

// A player's progress already on disk, as bytes to compare with later.
std::string WriteProgress(const std::string& dataDir, int coins) {
  fs::create_directories(dataDir);
  GameData g = MakeDefaultGameData();
  g.m_PlayerData.PlayerCoins = coins;
  // Makes the tree differ from the default in a second place, so the bytes do not depend on the
  // coins alone.
  g.m_EpisodeData[0].m_LevelData[3].Unlock = true;
  std::string bytes = SaveLoadData::Encode(g);
  WriteBytes(dataDir + "/Kestavel.Data", bytes);
  return bytes;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // directory_iterator gives no fixed order, and the callers compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

struct ReadFailCase {
  const char* name;
  engine::fsops::Step step;
  int err;
  int times;    // -1: every try
  // Picks which half of the test applies: progress loaded after a retry, or defaults in memory
  // with the file left alone.
  bool loaded;  // the retry got through
};

class DataManagerReadFails : public DataManagerTest, public ::testing::WithParamInterface<ReadFailCase> {};

TEST_P(DataManagerReadFails, Start_ReadFails_RetriesOrLeavesTheFileUntouchedAllRun) {
  const ReadFailCase& c = GetParam();
  std::string good = WriteProgress(dir + "/data", 777);
  {
    // The fault applies to paths ending in the save file's name and lasts until the closing brace,
    // so the comparison and the restart after it read the real file.
    Faults faults({c.step, c.err, "/Kestavel.Data", true, c.times});
    LoadJson(kScene);
    if (c.loaded) {
      EXPECT_EQ(dm()->GetCoins(), 777) << "a read that fails once is tried again";
      EXPECT_TRUE(log->Contains("Load From file"));
      return;
    }
    EXPECT_EQ(dm()->Data, MakeDefaultGameData());
    EXPECT_FALSE(log->Contains("Default")) << "the default tree must not be written over the unread file";
    bool said = false;
    for (auto& t : log->texts()) said |= t.find("left untouched") != std::string::npos;
    EXPECT_TRUE(said) << "the log says the file is kept";
    // Three different ways to save, none of which may touch a file that could not be read. Its 777
    // coins would otherwise be replaced by 5.
    dm()->SetCoins(5, nullptr);
    dm()->UnlockAllLevels(0);
    dm()->Save();
  }
  // Compared inside EXPECT_TRUE so that a failure does not print the encoded bytes.
  EXPECT_TRUE(ReadBytes(dir + "/data/Kestavel.Data") == good) << "the file was written over";
  EXPECT_EQ(dm()->GetCoins(), 5) << "the run goes on with its tree in memory";
  Restart();
  LoadJson(kScene);
  EXPECT_EQ(dm()->GetCoins(), 777) << "once the disk reads again, the progress is there";
}

// The row with two failures needs a third try to succeed, so the loader must try at least three
// times. Rows with -1 never succeed, however often it tries.
INSTANTIATE_TEST_SUITE_P(
    Faults, DataManagerReadFails,
    ::testing::Values(ReadFailCase{"OpenFailsOnce", engine::fsops::Step::Open, EIO, 1, true},
                      ReadFailCase{"ReadFailsTwice", engine::fsops::Step::Read, EIO, 2, true},
                      ReadFailCase{"OpenDeniedEveryTime", engine::fsops::Step::Open, EACCES, -1, false},
                      ReadFailCase{"ReadIoErrorEveryTime", engine::fsops::Step::Read, EIO, -1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataManagerTest, SaveFileIsAFifo_StartDoesNotWaitAndLeavesIt) {
  fs::create_directories(dir + "/data");
  // Opening a FIFO for reading normally blocks until a writer appears, and there is none here, so
  // a plain open would hang the start.
  ASSERT_EQ(mkfifo((dir + "/data/Kestavel.Data").c_str(), 0600), 0);
  LoadJson(kScene);
  EXPECT_EQ(dm()->Data, MakeDefaultGameData());
  dm()->Save();
  struct stat st;
  // lstat looks at the node without opening it, so the check itself cannot block.
  ASSERT_EQ(lstat((dir + "/data/Kestavel.Data").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the node at the path is not replaced";
}

TEST_F(DataManagerTest, SetCoins_WriteFails_KeepsTheNewBalanceAndTheNextSaveWritesIt) {
  LoadJson(kScene);
  dm()->SetCoins(20, nullptr);
  {
    // Aimed at the temporary file that a save writes first, so the disk fills up before the real
    // file is touched.
    Faults full({engine::fsops::Step::Write, ENOSPC, "Kestavel.Data.tmp-"});
    dm()->SetCoins(30, Get<Text>("Label"));
    // Exactly one hit: unlike a read, a failed write is not tried again.
    EXPECT_EQ(full.hits(), 1);
  }
  EXPECT_EQ(dm()->GetCoins(), 50) << "the failed write must not bring the old balance back";
  EXPECT_EQ(Get<Text>("Label")->text, "X50");
  EXPECT_EQ(SaveLoadData::LoadData()->m_PlayerData.PlayerCoins, 20) << "the file keeps its old, whole tree";
  dm()->Save();
  EXPECT_EQ(SaveLoadData::LoadData()->m_PlayerData.PlayerCoins, 50);
}

TEST_F(DataManagerTest, Start_RemovesTemporaryFilesOfWritesThatWereKilled) {
  std::string good = WriteProgress(dir + "/data", 40);
  // These names carry this process's own id and low counters, as if an earlier process with the
  // same id had been killed. Cleaning up must not spare them for looking like its own.
  for (int n = 0; n < 20; ++n)
    WriteBytes(dir + "/data/Kestavel.Data.tmp-" + std::to_string(getpid()) + "-" + std::to_string(n), "cut");
  WriteBytes(dir + "/data/Kestavel.Data.tmp-0123456789abcdef", good.substr(0, 10));
  // Contains ".tmp-" but does not begin with the save file's name, so it has to survive the
  // cleanup.
  WriteBytes(dir + "/data/notes.tmp-1", "someone else's");
  LoadJson(kScene);
  EXPECT_EQ(dm()->GetCoins(), 40);
  EXPECT_EQ(Names(dir + "/data"), (std::vector<std::string>{"Kestavel.Data", "notes.tmp-1"}));
  dm()->SetCoins(1, nullptr);
  EXPECT_EQ(SaveLoadData::LoadData()->m_PlayerData.PlayerCoins, 41);
  EXPECT_EQ(Names(dir + "/data"), (std::vector<std::string>{"Kestavel.Data", "notes.tmp-1"}));
}

TEST_F(DataManagerTest, SetCoins_PastTheIntRange_StopsAtItsEnds) {
  LoadJson(kScene);
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  dm()->SetCoins(kMax - 5, nullptr);
  // The plain sum would be kMax + 5, and signed overflow is undefined in C++, so the addition has
  // to stop at the limit.
  dm()->SetCoins(10, Get<Text>("Label"));
  EXPECT_EQ(dm()->GetCoins(), kMax);
  EXPECT_EQ(Get<Text>("Label")->text, "X" + std::to_string(kMax));
  EXPECT_EQ(SaveLoadData::LoadData()->m_PlayerData.PlayerCoins, kMax);
  dm()->SetCoins(kMin, nullptr);  // -1
  // From -1 this would go one below kMin, so the balance stops there, and the -5 that follows
  // leaves it unchanged.
  dm()->SetCoins(kMin, nullptr);
  EXPECT_EQ(dm()->GetCoins(), kMin);
  dm()->SetCoins(-5, nullptr);
  EXPECT_EQ(dm()->GetCoins(), kMin);
}

TEST(DataManagerMemory, NoDataFolder_KeepsTheSaveInMemoryAndWritesNoFile) {
  testing_support::TempDir cwd;
  std::string before = fs::current_path().string();
  // A save written to a relative path would land in this empty folder, where the listing at the
  // end would show it.
  fs::current_path(cwd.path());
  {
    // Declared before the engine so that it is destroyed after it. The inner block ends both
    // before the folder is listed, so a write during shutdown would be seen too.
    engine::LogCapture log;
    engine::Engine eng{engine::EngineConfig{}};
    std::string scene = cwd.File("s.json");
    std::ofstream(scene) << R"({"scene": "S", "objects": [{"id": 1, "name": "Data", "components": [{"type": "DataManager"}]}]})";
    eng.scenes().LoadNow(scene);
    DataManager::Instance()->SetCoins(7, nullptr);
    EXPECT_EQ(DataManager::Instance()->GetCoins(), 7);
    EXPECT_TRUE(SaveLoadData::FileCheck());
    EXPECT_EQ(SaveLoadData::LoadData()->m_PlayerData.PlayerCoins, 7);
  }
  // Restored before `cwd` is destroyed, so the process is not left standing in a removed folder
  // for later tests.
  fs::current_path(before);
  EXPECT_EQ(cwd.List(), std::vector<std::string>{"s.json"}) << "a run without a data folder writes no save file";
}

}  // namespace
