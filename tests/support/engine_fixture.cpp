/*
 * Builds the engine a test runs against and gives the test ways to load scenes and move time on.
 * SetUp makes a temporary folder, then the log capture, then the engine; scene text is written to
 * that folder and loaded as a file. Time advances in frames of dt, so results depend on frame
 * counts and not on the clock.
 */
#include "support/engine_fixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

namespace testing_support {

namespace fs = std::filesystem;

void EngineTest::SetUp() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterised tests have slashes in their names, which would split the folder name into
  // several levels.
  for (char& c : name)
    if (c == '/') c = '_';
  std::random_device rd;
  dir = (fs::temp_directory_path() / ("rk-test-" + name + "-" + std::to_string(rd()))).string();
  fs::create_directories(dir);
  // Made before the engine and released after it, so messages from its start and shutdown are
  // captured too.
  log = std::make_unique<engine::LogCapture>();
  engine::EngineConfig cfg;
  cfg.assetsDir = AssetsDir();
  if (persistent) cfg.dataDir = dir + "/data";
  eng = std::make_unique<engine::Engine>(cfg);
}

void EngineTest::TearDown() {
  eng.reset();
  log.reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

std::string EngineTest::AssetsDir() const { return RICKSHAW_ASSETS_DIR; }

void EngineTest::Restart() {
  // The old engine has to be gone before a new one opens the same data folder. The log capture is
  // kept across the restart.
  eng.reset();
  engine::EngineConfig cfg;
  cfg.assetsDir = AssetsDir();
  if (persistent) cfg.dataDir = dir + "/data";
  eng = std::make_unique<engine::Engine>(cfg);
}

std::string EngineTest::WriteFile(const std::string& name, const std::string& content) {
  std::string path = dir + "/" + name;
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << content;
  return path;
}

engine::Scene* EngineTest::LoadJson(const std::string& json, engine::LoadMode mode) {
  // Counts across the whole run, so a second scene in one test does not overwrite the first one's
  // file.
  static int n = 0;
  std::string path = WriteFile("scene" + std::to_string(++n) + ".json", json);
  return eng->scenes().LoadNow(path, mode);
}

void EngineTest::Step(int frames) {
  for (int i = 0; i < frames; ++i) eng->Step(dt);
}

// The condition is checked before each step, so one that already holds returns 0. It is checked
// once more after the last step, and -1 means that it never held.
int EngineTest::StepUntil(int maxFrames, const std::function<bool()>& pred) {
  for (int i = 0; i < maxFrames; ++i) {
    if (pred()) return i;
    eng->Step(dt);
  }
  return pred() ? maxFrames : -1;
}

// Rounds up to whole frames. The small subtraction keeps a quotient such as 18.0000000001 from
// becoming 19.
void EngineTest::RunSeconds(double seconds) { Step(static_cast<int>(std::ceil(seconds / dt - 1e-6))); }

engine::GameObject* EngineTest::Find(const std::string& path) const { return eng->scenes().FindPath(path); }

}  // namespace testing_support
