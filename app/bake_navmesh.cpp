/*
 * Loads each named scene, or each scene of the build when none is named, and rebuilds its
 * navigation mesh with cache writing switched on. A scene that fails to load or has nothing
 * walkable is reported and counted, and the loop goes on to the next.
 */
#include "bake_navmesh.h"

#include <ostream>

#include "platform/core/engine.h"
#include "platform/core/exceptions.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/navigation/navigation.h"

int BakeNavmeshCommand(const std::vector<std::string>& scenes, std::ostream& out, std::ostream& err) {
  engine::LogCapture quiet;  // loading a scene on its own says things a bake does not need
  engine::Engine e;
  std::vector<std::string> names = scenes.empty() ? e.scenes().buildScenes() : scenes;
  int baked = 0, failed = 0;
  for (const std::string& name : names) {
    try {
      e.scenes().LoadNow(name);
    } catch (const std::exception& ex) {
      err << "bake-navmesh: " << name << ": " << ex.what() << "\n";
      ++failed;
      continue;
    }
    auto& world = e.Module<engine::NavigationWorld>();
    world.setWriteShippedCaches(true);
    world.MarkDirty();
    bool built = world.EnsureBuilt(false);
    if (world.cachePath().empty()) {
      // No surface that keeps a cache: nothing to bake here.
      if (!scenes.empty()) err << "bake-navmesh: " << name << " has no navigation surface with a cache\n";
      continue;
    }
    if (!built) {
      err << "bake-navmesh: " << name << ": nothing walkable to bake\n";
      ++failed;
      continue;
    }
    out << "bake-navmesh: " << world.cachePath() << ": " << world.polygonCount() << " polygons\n";
    ++baked;
  }
  if (baked == 0 && failed == 0) err << "bake-navmesh: no scene to bake\n";
  // One failure is enough for exit code 1: three scenes baked and one failed gives 1. A run that
  // baked nothing also gives 1, even without a failure.
  return failed ? 1 : (baked ? 0 : 1);
}
