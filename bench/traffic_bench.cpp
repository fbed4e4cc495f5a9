// Road traffic on its own: a headless frame with N cars driving.
//
// Figures to keep: the frame cost per car on the road the same from 30 to
// 300 cars (BigO linear, "per_car" flat), 300 cars under 1 ms per frame,
// and cars parked in the pool costing nothing (30 on the road of a pool of
// 300 cost what 30 of 30 do).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/traffic/traffic.h"

using namespace engine;

namespace {

constexpr int kRings = 10;       // each a lane north and a lane back south
constexpr float kLength = 1000;  // m per lane

// Ten long rings of two lanes, a light at the north end of each, a car
// template, and the player well away from every lane.
std::string RingsScene() {
  std::string objs = R"({"id": 1, "name": "Player", "position": [-500, 0, 0]},
    {"id": 2, "name": "Template", "active": false,
     "components": [{"type": "BoxCollider", "fields": {"center": [0, 0.75, 0], "size": [1.8, 1.5, 4]}}]},
    {"id": 3, "name": "System", "components": [{"type": "TrafficSystem"}]})";
  for (int r = 0; r < kRings; ++r) {
    int north = 100 + r * 3, south = north + 1, light = north + 2;
    std::string x = std::to_string(r * 40), x2 = std::to_string(r * 40 + 4), len = std::to_string(kLength);
    objs += ", {\"id\": " + std::to_string(light) + ", \"name\": \"Light\", \"components\": [{\"type\": \"TrafficLight\", " +
            "\"fields\": {\"phase\": " + std::to_string(r % 2) + "}}]}";
    objs += ", {\"id\": " + std::to_string(north) + R"(, "name": "North", "components": [{"type": "TrafficLane", "fields": {)" +
            "\"points\": [[" + x + ", 0, 0], [" + x + ", 0, " + len + "]], \"light\": {\"ref\": " + std::to_string(light) +
            "}, \"next\": [{\"ref\": " + std::to_string(south) + "}]}}]}";
    objs += ", {\"id\": " + std::to_string(south) + R"(, "name": "South", "components": [{"type": "TrafficLane", "fields": {)" +
            "\"points\": [[" + x2 + ", 0, " + len + "], [" + x2 + ", 0, 0]], \"next\": [{\"ref\": " + std::to_string(north) +
            "}]}}]}";
  }
  return R"({"scene": "Rings", "objects": [)" + objs + "]}";
}

struct Rings {
  LogCapture quiet;
  Engine engine;
  TrafficSystem* traffic = nullptr;

  Rings(int onRoad, int pool) {
    auto path = std::filesystem::temp_directory_path() / "rk-bench-traffic-rings.json";
    std::ofstream(path) << RingsScene();
    engine.scenes().LoadNow(path.string());
    SceneManager& sm = engine.scenes();
    traffic = sm.FindPath("System")->GetComponent<TrafficSystem>();
    TrafficSettings s;
    s.numberOfVehicles = pool;
    s.vehiclePool = {Ref<GameObject>(sm.FindPath("Template"))};
    s.minDistanceToAdd = 1e5f;  // no spawning around the player: the cars below are all there is
    s.distanceToRemove = 1e6f;
    traffic->StartTraffic(&sm.FindPath("Player")->transform(), s);
    std::vector<TrafficLane*> lanes = FindObjectsOfType<TrafficLane>();
    int perLane = (onRoad + static_cast<int>(lanes.size()) - 1) / static_cast<int>(lanes.size());
    float spacing = (kLength - 40) / static_cast<float>(perLane);
    for (int i = 0; i < onRoad; ++i)
      traffic->SpawnAt(lanes[static_cast<size_t>(i) % lanes.size()], 20 + spacing * static_cast<float>(i / lanes.size()));
    for (int i = 0; i < 60 * 20; ++i) engine.Step(1.0 / 60);  // moving, queued at some lights
  }
};

void Run(benchmark::State& state, int onRoad, int pool) {
  Rings r(onRoad, pool);
  for (auto _ : state) r.engine.Step(1.0 / 60);
  int cars = r.traffic->activeCars();
  if (cars != onRoad) state.SkipWithError("cars left the road");
  state.counters["cars"] = cars;
  state.counters["per_car"] =
      benchmark::Counter(cars, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetComplexityN(cars);
}

void BM_TrafficFrame(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  Run(state, n, n);
}
BENCHMARK(BM_TrafficFrame)->Arg(30)->Arg(60)->Arg(100)->Arg(156)->Arg(200)->Arg(300)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

// 30 cars on the road of a pool of 300: the parked 270 must not show.
void BM_TrafficFrame_30OfPool300(benchmark::State& state) { Run(state, 30, 300); }
BENCHMARK(BM_TrafficFrame_30OfPool300)->Unit(benchmark::kMicrosecond);

}  // namespace
