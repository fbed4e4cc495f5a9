#pragma once
// rickshaw --benchmark: the rickshaw drives a fixed route through the City
// with its traffic, at the fixed step, and the time each frame takes is
// measured; the last line reads
//   benchmark: N frames, p50 X ms, p95 X ms, p99 X ms, worst X ms
//
// The route is assets/config/benchmark.json: points named by scene path
// (kerb-side stops at the City's landmarks) driven in order, lap after lap,
// along the navigation mesh's path between them; the first route whose
// points all exist is the one driven. The level is set aside (no ride, no
// timer, no fuel drain), so what is measured is the city, its traffic and
// the HUD over them, whatever the story does.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/math/vec.h"

namespace engine {
class Engine;
}

namespace headless {

struct BenchmarkRoute {
  std::string name;
  std::vector<std::string> points;  // scene paths
  int laps = 1;
};

struct BenchmarkPlan {
  std::string scene = "Gameplay";
  std::vector<BenchmarkRoute> routes;
  double maxSeconds = 600;  // of game time: a route not driven by then fails the run
  double dt = 1.0 / 60.0;
};

// Reads assets/config/benchmark.json; false with `why`.
bool LoadBenchmarkPlan(const std::string& assetsDir, BenchmarkPlan& plan, std::string& why);

// Drives the route; `frame`, when given, is called after every step (the
// window draws and presents there) and its time is part of the frame's; it
// returns false when the player closed the window. Returns the exit code:
// 0 when the route was driven, 1 when it was not, 2 for a plan or scene
// that cannot be used.
int RunBenchmark(engine::Engine& e, const std::function<bool()>& frame, std::ostream& out);

// "benchmark: N frames, p50 X ms, p95 X ms, p99 X ms, worst X ms" from the
// frame times in milliseconds (nearest rank).
std::string BenchmarkLine(std::vector<double> frameMs);

}  // namespace headless
