/*
 * Checks the benchmark at three levels: the summary line made from a list of frame times, the
 * refusal of unusable plans, and the real executable run with --benchmark. The first two call the
 * headless functions directly with table rows. The command tests start the built game as a
 * separate process and judge it by its exit code and captured output, once with the shipped plan
 * and once with a plan that fits nothing in the scene.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "headless/benchmark.h"
#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// One row: frame times in milliseconds, in no required order, and the exact line they must give.
struct Times {
  const char* name;
  std::vector<double> ms;
  const char* line;
};

class BenchmarkLines : public ::testing::TestWithParam<Times> {};

// Nearest rank: each figure is a frame time that was measured.
TEST_P(BenchmarkLines, AreNearestRankPercentiles) { EXPECT_EQ(headless::BenchmarkLine(GetParam().ms), GetParam().line); }

// Counting down makes a missing sort show up. With the values 1 to 100 a percentile equals its own
// rank, so p95 must read 95.
std::vector<double> OneToHundred() {
  std::vector<double> ms;
  for (int i = 100; i >= 1; --i) ms.push_back(i);  // unsorted on purpose
  return ms;
}

// In OneSpike the nearest rank for p95 of ten frames is 9.5 rounded up to 10, which picks the 30
// ms frame, while p50 is rank 5 and stays at 1 ms. An empty list must print zeros and not index
// into nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, BenchmarkLines,
    ::testing::Values(
        Times{"OneToHundred", OneToHundred(),
              "benchmark: 100 frames, p50 50.00 ms, p95 95.00 ms, p99 99.00 ms, worst 100.00 ms"},
        Times{"OneFrame", {4.5}, "benchmark: 1 frames, p50 4.50 ms, p95 4.50 ms, p99 4.50 ms, worst 4.50 ms"},
        Times{"OneSpike", {1, 1, 1, 1, 1, 1, 1, 1, 1, 30},
              "benchmark: 10 frames, p50 1.00 ms, p95 30.00 ms, p99 30.00 ms, worst 30.00 ms"},
        Times{"None", {}, "benchmark: 0 frames, p50 0.00 ms, p95 0.00 ms, p99 0.00 ms, worst 0.00 ms"}),
    [](const auto& info) { return std::string(info.param.name); });

// A plan file's text and a piece of the reason that must be given for refusing it.
struct BadPlan {
  const char* name;
  const char* json;  // null: no file at all
  const char* says;
};

class BadPlans : public ::testing::TestWithParam<BadPlan> {};

TEST_P(BadPlans, AreRefusedSayingWhy) {
  TempDir tmp;
  // With a null json not even the config folder exists, so the loader meets a missing path and not
  // an empty file.
  if (GetParam().json) {
    fs::create_directories(tmp.File("config"));
    std::ofstream(tmp.File("config/benchmark.json")) << GetParam().json;
  }
  headless::BenchmarkPlan plan;
  std::string why;
  EXPECT_FALSE(headless::LoadBenchmarkPlan(tmp.path(), plan, why));
  EXPECT_NE(why.find(GetParam().says), std::string::npos) << why;
}

// NoTime expects the same message as NoRoutes, so a zero time limit and an empty route list share
// one refusal. PointsNotNames asks only that the reason mention the file, leaving the rest of its
// wording free.
INSTANTIATE_TEST_SUITE_P(
    Table, BadPlans,
    ::testing::Values(BadPlan{"Missing", nullptr, "cannot read"}, BadPlan{"NotJson", "{routes", "not a JSON object"},
                      BadPlan{"NoRoutes", R"({"routes": []})", "names no route"},
                      BadPlan{"OnePoint", R"({"routes": [{"name": "r", "points": ["A"]}]})", "needs two points"},
                      BadPlan{"NoLaps", R"({"routes": [{"name": "r", "points": ["A", "B"], "laps": 0}]})",
                              "needs two points and a lap"},
                      BadPlan{"PointsNotNames", R"({"routes": [{"name": "r", "points": [1, 2]}]})", "benchmark.json"},
                      BadPlan{"NoTime", R"({"maxSeconds": 0, "routes": [{"name": "r", "points": ["A", "B"]}]})",
                              "names no route"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the command

int RunGame(const TempDir& tmp, const std::string& env, std::string& out) {
  // The env text stands in front of the command as shell assignments, so values with spaces need
  // their own quotes. A run that hangs is killed after 600 seconds and then returns the timeout's
  // own exit code, which none of the tests accept.
  return testing_support::RunCaptured(env + " ASAN_OPTIONS=detect_leaks=0 timeout 600 '" +
                                          std::string(RICKSHAW_BINARY) + "' --benchmark --headless --offline",
                                      tmp.File("out.txt"), out);
}

TEST(BenchmarkCommand, DrivesTheRouteThroughTheCity_ThenPrintsTheFrameTimes) {
  TempDir tmp;
  std::string out;
  ASSERT_EQ(RunGame(tmp, "", out), 0) << out;
  EXPECT_NE(out.find("Loaded scene City"), std::string::npos) << out;
  std::smatch m;
  // The pattern ends at the final newline, so nothing may be printed after the benchmark line.
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(benchmark: (\d+) frames, p50 ([\d.]+) ms, p95 ([\d.]+) ms, )"
                                                   R"(p99 ([\d.]+) ms, worst ([\d.]+) ms\n$)")))
      << "the last line:\n" << out;
  // The frame count stands in for driving time: 600 frames make ten seconds at sixty frames a
  // second.
  EXPECT_GT(std::stoi(m[1]), 600) << "a route takes more than ten seconds to drive";
  // Percentiles of one set of times can only rise, up to the worst frame; the actual speed depends
  // on the machine and is not checked.
  EXPECT_LE(std::stod(m[2]), std::stod(m[3]));
  EXPECT_LE(std::stod(m[3]), std::stod(m[4]));
  EXPECT_LE(std::stod(m[4]), std::stod(m[5]));
}

// Content with a plan whose points are not in the scene: the shipped assets
// seen through links, the plan replaced.
TEST(BenchmarkCommand, NoRouteThatFitsTheScene_ExitsTwoSayingSo) {
  TempDir tmp;
  fs::path assets = tmp.File("assets");
  fs::create_directories(assets / "config");
  // The config folder is a real one and its files are linked one by one. If the whole folder were
  // a link, writing the new plan would go through it and overwrite the shipped file.
  for (const auto& entry : fs::directory_iterator(RICKSHAW_ASSETS_DIR))
    if (entry.path().filename() != "config") fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
  for (const auto& entry : fs::directory_iterator(fs::path(RICKSHAW_ASSETS_DIR) / "config"))
    if (entry.path().filename() != "benchmark.json") fs::create_symlink(entry.path(), assets / "config" / entry.path().filename());
  std::ofstream(assets / "config/benchmark.json") << R"({"maxSeconds": 5, "routes": [{"name": "nowhere", "points": ["No/Such", "Roads/Road1"]}]})";
  std::string out;
  EXPECT_EQ(RunGame(tmp, "RICKSHAW_ASSETS='" + assets.string() + "'", out), 2) << out;
  EXPECT_NE(out.find("no route of assets/config/benchmark.json has all its points in Gameplay"), std::string::npos)
      << out;
}

}  // namespace
