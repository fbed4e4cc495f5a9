// Navigation, route guidance and the test city.
//
// Figures to keep: a route query with corners across the test city under
// 20 µs; the ribbon's frame (query and line update) under 50 µs, whatever
// the number of objects in the scene; a headless frame of the test city with 30 traffic
// cars, the ribbon, two walkers and the rickshaw under 2 ms; baking the test
// city's navigation mesh under 200 ms and loading it from its cache under
// 10 ms (both include collecting and hashing the scene's geometry).

#include <benchmark/benchmark.h>

#include <filesystem>

#include "driving/path_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/navigation.h"
#include "platform/traffic/traffic.h"

using namespace engine;

namespace {

// A copy of the shipped scene in a scratch folder, so baking here never
// rewrites the cache beside the real one.
std::string CityCopy() {
  auto dir = std::filesystem::temp_directory_path() / "rk-bench-city";
  std::filesystem::create_directories(dir);
  auto dst = dir / "test_city.json";
  std::filesystem::copy_file(std::string(RICKSHAW_ASSETS_DIR) + "/scenes/test_city.json", dst,
                             std::filesystem::copy_options::overwrite_existing);
  return dst.string();
}

struct City {
  LogCapture quiet;
  Engine engine;
  City() {
    engine.scenes().LoadNow(CityCopy());
    engine.Module<NavigationWorld>().EnsureBuilt();
  }
  Transform& Find(const char* path) { return engine.scenes().FindPath(path)->transform(); }
};

void BM_RouteQuery_AcrossTheCity(benchmark::State& state) {
  City c;
  Vec3 from = c.Find("Rikshaw").position();
  Vec3 to{102.5f, 0, 130};  // three blocks north-east, round the buildings
  NavMeshPath path;
  for (auto _ : state) {
    benchmark::DoNotOptimize(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
  }
  state.counters["corners"] = static_cast<double>(path.corners.size());
}
BENCHMARK(BM_RouteQuery_AcrossTheCity)->Unit(benchmark::kMicrosecond);

// The ribbon's frame (route query and line update) in the test city, with
// the argument's number of other objects in the scene: the ribbon's cost must
// not grow with them.
void BM_RibbonFrame(benchmark::State& state) {
  City c;
  for (int i = 0; i < state.range(0); ++i) GameObject::Create("Prop");
  PathManager* pm = PathManager::instance().Get();
  Transform* from = &c.Find("Rikshaw");
  Transform* to = &c.Find("RouteTarget");
  for (auto _ : state) {
    pm->AssignPath(from, to);
    c.engine.FlushDestroys();
  }
  state.counters["corners"] = static_cast<double>(pm->corners.size());
}
BENCHMARK(BM_RibbonFrame)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_CityFrame_30Cars(benchmark::State& state) {
  City c;
  for (int i = 0; i < 60 * 15; ++i) c.engine.Step(1.0 / 60);  // traffic filled in, walkers arrived
  auto* traffic = c.engine.scenes().FindPath("Traffic")->GetComponent<TrafficSystem>();
  for (auto _ : state) c.engine.Step(1.0 / 60);
  state.counters["cars"] = traffic ? traffic->activeCars() : 0;
}
BENCHMARK(BM_CityFrame_30Cars)->Unit(benchmark::kMicrosecond);

void BM_NavMeshBake(benchmark::State& state) {
  City c;
  auto& world = c.engine.Module<NavigationWorld>();
  for (auto _ : state) {
    world.MarkDirty();
    world.EnsureBuilt(false);
  }
  state.counters["polys"] = world.polygonCount();
}
BENCHMARK(BM_NavMeshBake)->Unit(benchmark::kMillisecond);

void BM_NavMeshLoadFromCache(benchmark::State& state) {
  City c;
  auto& world = c.engine.Module<NavigationWorld>();
  for (auto _ : state) {
    world.MarkDirty();
    world.EnsureBuilt(true);
  }
  if (!world.lastBuildFromCache()) state.SkipWithError("the cache was not used");
}
BENCHMARK(BM_NavMeshLoadFromCache)->Unit(benchmark::kMillisecond);

}  // namespace
