// The City as the game plays it: the gameplay scene with the town loaded
// beside it.
//
// Figures to keep: a headless frame of the City with its traffic around the
// rickshaw on a main road and the pedestrians walking under 2 ms (30 cars,
// and the same with 60); loading Gameplay and the City, the navigation mesh
// from its cache included, under 300 ms.

#include <benchmark/benchmark.h>

#include "core/game_manager.h"
#include "core/traffic_starter.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/persist/prefs_store.h"
#include "platform/traffic/traffic.h"

using namespace engine;

namespace {

// On the ring road's inner east side (x = 240), in the lane heading north,
// between the junctions of z = 80 and z = 200: traffic all round.
const Vec3 kOnMainRoad{234.75f, 0.3f, 120};

struct CityRun {
  LogCapture quiet;
  Engine engine;
  TrafficSystem* traffic = nullptr;

  explicit CityRun(int cars) {
    engine.prefs().SetInt("Tutorial", 1);  // the level starts driving, no tutorial
    engine.scenes().LoadNow("Gameplay");
    for (int i = 0; i < 60 * 90 && !(traffic && traffic->activeCars() >= cars); ++i) {
      // The starter reads its count when it starts: set it as soon as the City is there.
      for (TrafficStarter* s : FindObjectsOfType<TrafficStarter>()) {
        if (!s->traffic()) s->NumberOfVehicles = cars;
        // The level sets its day's share of the town's cars: here the count is the benchmark's.
        if (s->traffic() && s->vehicles() != cars) s->SetDensity(1);
      }
      if (!traffic)
        for (TrafficStarter* s : FindObjectsOfType<TrafficStarter>())
          if (s->traffic() && s->traffic()->started()) {
            traffic = s->traffic().Get();
            if (auto gm = GameManager::Instance(); gm && gm->Rikshaw)
              gm->Rikshaw->transform().SetPositionAndRotation(kOnMainRoad, Quat{});
          }
      engine.Step(1.0 / 60);
    }
    for (int i = 0; i < 60 * 5; ++i) engine.Step(1.0 / 60);  // lights cycling, queues formed
  }
};

void Frame(benchmark::State& state, int cars) {
  CityRun run(cars);
  if (!run.traffic || run.traffic->activeCars() < cars) {
    state.SkipWithError("the City did not fill its roads with traffic");
    return;
  }
  for (auto _ : state) run.engine.Step(1.0 / 60);
  int walkers = 0;
  for (NavMeshAgent* a : FindObjectsOfType<NavMeshAgent>())
    if (a->isOnNavMesh() && a->velocity().Magnitude() > 0.2f) ++walkers;
  state.counters["cars"] = run.traffic->activeCars();
  state.counters["walking"] = walkers;
}

void BM_GameCity_Frame30Cars(benchmark::State& state) { Frame(state, 30); }
BENCHMARK(BM_GameCity_Frame30Cars)->Unit(benchmark::kMicrosecond);

void BM_GameCity_Frame60Cars(benchmark::State& state) { Frame(state, 60); }
BENCHMARK(BM_GameCity_Frame60Cars)->Unit(benchmark::kMicrosecond);

// What a player waits for: the gameplay scene, the City beside it, and the
// navigation mesh read from its cache (each round also unloads the last
// round's scenes, as "Next" and "Restart" do).
void BM_GameCity_LoadGameplayAndCity(benchmark::State& state) {
  LogCapture quiet;
  Engine e;
  e.scenes().LoadNow("Gameplay");  // the registry, assets and models warm
  bool cached = true;
  for (auto _ : state) {
    e.scenes().LoadNow("Gameplay");
    e.scenes().LoadNow("City", LoadMode::Additive);
    auto& nav = e.Module<NavigationWorld>();
    nav.EnsureBuilt();
    cached = cached && nav.lastBuildFromCache();
  }
  if (!cached) state.SkipWithError("the navigation cache was stale: run rickshaw bake-navmesh");
}
BENCHMARK(BM_GameCity_LoadGameplayAndCity)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
