// The save file and the preferences store under failing disks and sudden
// death: whatever fails, the files on disk hold either the old state byte
// for byte or the new one complete, an error is logged, and the game runs on.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "core/data_manager.h"
#include "core/save_load_data.h"
#include "platform/persist/prefs_store.h"
#include "support/engine_fixture.h"
#include "support/fault_plan.h"
#include "support/temp_dir.h"

using engine::fsops::Step;
using testing_support::FaultPlan;
using testing_support::Faults;
using testing_support::ReadBytes;

namespace {

namespace fs = std::filesystem;

const char* kScene = R"({"scene": "Splash", "objects": [
  {"id": 1, "name": "Data", "components": [{"type": "DataManager"}]}]})";

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(folder, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

enum class Target { SaveFile, Prefs };

struct FaultCase {
  Step step;
  int err;
  bool forever;
  Target target;
};

std::string StepName(Step s) {
  switch (s) {
    case Step::Open: return "Open";
    case Step::Read: return "Read";
    case Step::Write: return "Write";
    case Step::Fsync: return "Fsync";
    case Step::Close: return "Close";
    case Step::Rename: return "Rename";
    case Step::FsyncDir: return "FsyncDir";
  }
  return "?";
}

class PersistenceFault : public testing_support::EngineTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void SetUp() override {
    persistent = true;
    EngineTest::SetUp();
  }
  std::string data() const { return dir + "/data"; }
  DataManager* dm() { return DataManager::Instance().Get(); }

  // One run of the game: start, two coin changes a few frames apart.
  void Play() {
    LoadJson(kScene);
    dm()->SetCoins(5, nullptr);
    eng->prefs().SetInt("coins", eng->prefs().GetInt("coins") + 5);
    Step(2);
    dm()->SetCoins(5, nullptr);
    eng->prefs().SetInt("coins", eng->prefs().GetInt("coins") + 5);
    Step(2);
  }
};

TEST_P(PersistenceFault, StepFails_FilesHoldTheOldStateOrTheNewOneWhole) {
  const FaultCase& c = GetParam();
  Play();  // a first run leaves 10 coins in both places
  eng.reset();
  const std::string oldSave = ReadBytes(data() + "/Kestavel.Data");
  const std::string oldPrefs = ReadBytes(data() + "/prefs.json");

  FaultPlan plan{c.step, c.err, c.target == Target::SaveFile ? "/Kestavel.Data" : "/prefs.json", false,
                 c.forever ? -1 : 1};
  if (c.step == Step::FsyncDir) plan.pattern = data(), plan.exact = true;  // the folder both files live in
  {
    Faults faults(plan);
    log->Clear();
    Restart();
    Play();
    Step(3);  // the game goes on after whatever failed
    eng->prefs().WaitDurable();  // the store writes off the frame: let it reach the fault on a busy machine
    EXPECT_GT(faults.hits(), 0) << "the fault was never reached: the case tests nothing";
    eng.reset();  // while the disk still fails: closing writes the store once more
  }
  // A read that fails once is tried again: the player never notices.
  bool readRetried = !c.forever && (c.step == Step::Open || c.step == Step::Read);
  bool error = false;
  for (const auto& e : log->entries()) error |= e.level == engine::LogLevel::Error;
  EXPECT_EQ(error, !readRetried) << "a failure is logged, a retried read is not";

  const std::string file = c.target == Target::SaveFile ? "/Kestavel.Data" : "/prefs.json";
  const std::string& old = c.target == Target::SaveFile ? oldSave : oldPrefs;
  // Forever-failing steps before the rename keep the old bytes; a failing
  // folder fsync comes after it, and a fault that passes is retried.
  bool keepsOld = c.forever && c.step != Step::FsyncDir;
  if (keepsOld) {
    EXPECT_TRUE(ReadBytes(data() + file) == old) << "the old file was changed";
  }

  Restart();
  LoadJson(kScene);
  int saved = dm()->GetCoins(), prefs = eng->prefs().GetInt("coins");
  if (c.target == Target::SaveFile) EXPECT_EQ(saved, keepsOld ? 10 : 20);
  else EXPECT_EQ(prefs, keepsOld ? 10 : 20);
  EXPECT_EQ(Names(data()), (std::vector<std::string>{"Kestavel.Data", "prefs.json"}))
      << "no temporary or damaged file is left";
}

std::vector<FaultCase> AllFaults() {
  std::vector<FaultCase> cases;
  for (Target t : {Target::SaveFile, Target::Prefs})
    for (Step s : {Step::Open, Step::Read, Step::Write, Step::Fsync, Step::Close, Step::Rename, Step::FsyncDir})
      for (bool forever : {false, true})
        for (int err : {EIO, ENOSPC}) cases.push_back({s, err, forever, t});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Steps, PersistenceFault, ::testing::ValuesIn(AllFaults()), [](const auto& info) {
  const FaultCase& c = info.param;
  return std::string(c.target == Target::SaveFile ? "Save" : "Prefs") + StepName(c.step) +
         (c.forever ? "Forever" : "Once") + (c.err == EIO ? "Eio" : "Enospc");
});

// ---------------------------------------------------------------- kills

// A run that saves and changes preferences as fast as it can until it is
// killed. It reports on `ready` once its first save and frame are done, so
// kills after that always find something written, however slow the disk.
[[noreturn]] void PlayUntilKilled(const std::string& dataDir, int ready) {
  {
    engine::EngineConfig cfg;
    cfg.dataDir = dataDir;
    auto* eng = new engine::Engine(cfg);  // never destroyed: the kill is the only way out
    std::string scene = dataDir + "/../scene.json";
    eng->scenes().LoadNow(scene);
    for (bool first = true;; first = false) {
      DataManager::Instance()->SetCoins(1, nullptr);
      eng->prefs().SetInt("coins", eng->prefs().GetInt("coins") + 1);
      eng->prefs().SetString("filler", std::string(static_cast<size_t>(eng->prefs().GetInt("coins") % 4000), 'x'));
      eng->Step(1.0 / 60.0);
      if (first) {
        eng->prefs().WaitDurable();
        if (write(ready, "r", 1) != 1) _exit(3);
      }
    }
  }
}

TEST(PersistenceKilled, KilledAtRandomMoments_EachStartLoadsAWholeStateAndLeavesNoTemporaryFiles) {
  const char* env = std::getenv("RICKSHAW_KILL_ROUNDS");
  const int rounds = env ? std::atoi(env) : 30;
  testing_support::TempDir dir;
  const std::string dataDir = dir.File("data");
  fs::create_directories(dataDir);
  testing_support::WriteBytes(dir.File("scene.json"), kScene);
  std::mt19937 rng(std::random_device{}());
  int lastSave = 0, lastPrefs = 0, killedWorking = 0;

  for (int round = 0; round < rounds; ++round) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipeFds[0]);
      PlayUntilKilled(dataDir, pipeFds[1]);
    }
    close(pipeFds[1]);
    // Half the kills land anywhere, the start included; half while it plays.
    if (round % 2) {
      char c;
      ASSERT_EQ(read(pipeFds[0], &c, 1), 1) << "the child did not start";
      ++killedWorking;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended by itself, status " << status;

    // The next start, as the game makes it.
    engine::LogCapture log;
    engine::EngineConfig cfg;
    cfg.dataDir = dataDir;
    {
      engine::Engine eng(cfg);
      eng.scenes().LoadNow(dir.File("scene.json"));
      int save = DataManager::Instance()->GetCoins(), prefs = eng.prefs().GetInt("coins");
      EXPECT_GE(save, lastSave) << "round " << round << ": the save went back";
      EXPECT_GE(prefs, lastPrefs) << "round " << round << ": the preferences went back";
      lastSave = save, lastPrefs = prefs;
      for (const auto& e : log.entries())
        EXPECT_NE(e.level, engine::LogLevel::Error) << "round " << round << ": " << e.text;
      for (const std::string& n : Names(dataDir))
        EXPECT_TRUE(n == "Kestavel.Data" || n == "prefs.json") << "round " << round << ": left behind: " << n;
    }
    if (HasFailure()) break;
  }
  EXPECT_GT(lastSave, 0) << "no run ever saved: the kills came too early to test anything";
  EXPECT_GT(lastPrefs, 0);
  std::printf("kill test: %d kills (%d while playing), coins %d saved, %d in the preferences\n", rounds,
              killedWorking, lastSave, lastPrefs);
}

}  // namespace
