#pragma once
// The navigation world of the running engine: the baked mesh, its query
// object and the crowd that moves NavMeshAgents (Recast and Detour behind a
// pimpl). The mesh is (re)built on demand when the set of surfaces changed;
// the crowd steps once per frame after the frame callbacks.

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/navigation/nav_mesh.h"

namespace engine {

class NavMeshAgent;

class NavigationWorld final : public EngineModule {
 public:
  NavigationWorld();
  ~NavigationWorld() override;

  void Frame(float dt) override;
  void ComponentDestroyed(Component* c) override;

  void AddSurface(NavMeshSurface* s);
  void RemoveSurface(NavMeshSurface* s);
  void AddAgent(NavMeshAgent* a);
  void RemoveAgent(NavMeshAgent* a);
  // The walkable geometry changed: rebuild before the next query.
  void MarkDirty() { dirty_ = true; }

  // Builds the mesh if it is out of date; false when there is none (no
  // surface, or nothing walkable). With useCache false a current cache is
  // ignored (and rewritten).
  bool EnsureBuilt(bool useCache = true);

  bool CalculatePath(Vec3 source, Vec3 target, int areaMask, NavMeshPath& path);
  bool SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask);

  // ---- for tests and benchmarks ----
  bool hasMesh() const;
  bool lastBuildFromCache() const { return fromCache_; }
  // The game's own caches (under the assets folder) are written only when
  // this is set (the bake command); other scenes' caches always are.
  void setWriteShippedCaches(bool w) { writeShipped_ = w; }
  int polygonCount() const;
  int buildCount() const { return builds_; }
  const std::string& cachePath() const { return cachePath_; }

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  friend class NavMeshAgent;
  void AddToCrowd(NavMeshAgent* a);
  void RemoveFromCrowd(NavMeshAgent* a);
  void Request(NavMeshAgent* a);
  void SyncAgentParams(NavMeshAgent* a, bool halt);

  std::unique_ptr<Impl> impl_;
  std::vector<NavMeshSurface*> surfaces_;
  std::vector<NavMeshAgent*> agents_;
  bool dirty_ = true;
  bool fromCache_ = false;
  bool writeShipped_ = false;
  int builds_ = 0;
  std::string cachePath_;
};

}  // namespace engine
