/*
 * Keeps the lists of registered surfaces and agents and forwards the static NavMesh calls to the
 * engine's NavigationWorld. A change to the surfaces only marks the mesh as out of date; the
 * rebuild waits for EnsureBuilt, which Rebuild and the queries call. The lists hold plain pointers
 * and own nothing, so a component has to be taken out before it is gone.
 */
#include "platform/navigation/navigation.h"

#include <algorithm>

#include "platform/navigation/nav_internal.h"
#include "platform/navigation/nav_mesh_agent.h"

// The world's registration of surfaces and agents, and the static API. Baking
// and the cache are in nav_bake.cpp, queries in nav_query.cpp, the crowd in
// nav_crowd.cpp.

namespace engine {

NavigationWorld::NavigationWorld() : impl_(std::make_unique<Impl>()) {}
NavigationWorld::~NavigationWorld() {
  // A slot index means nothing once the crowd is gone, so agents still registered go back to -1,
  // off the mesh.
  for (NavMeshAgent* a : agents_) a->slot_ = -1;
}

bool NavigationWorld::hasMesh() const { return impl_->mesh != nullptr; }

int NavigationWorld::polygonCount() const {
  if (!impl_->mesh) return 0;
  const dtNavMesh* m = impl_->mesh;
  int n = 0;
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    if (t && t->header) n += t->header->polyCount;
  }
  return n;
}

void NavigationWorld::AddSurface(NavMeshSurface* s) {
  if (std::find(surfaces_.begin(), surfaces_.end(), s) == surfaces_.end()) surfaces_.push_back(s);
  // Set even when the surface was already listed, so adding it again also asks for a rebuild.
  dirty_ = true;
}
void NavigationWorld::RemoveSurface(NavMeshSurface* s) {
  auto it = std::find(surfaces_.begin(), surfaces_.end(), s);
  if (it == surfaces_.end()) return;
  surfaces_.erase(it);
  dirty_ = true;
}
void NavigationWorld::AddAgent(NavMeshAgent* a) {
  if (std::find(agents_.begin(), agents_.end(), a) == agents_.end()) agents_.push_back(a);
}
void NavigationWorld::RemoveAgent(NavMeshAgent* a) {
  RemoveFromCrowd(a);
  agents_.erase(std::remove(agents_.begin(), agents_.end(), a), agents_.end());
}
void NavigationWorld::ComponentDestroyed(Component* c) {
  // A surface that OnDisable already took out is not found again, so the mesh is not marked dirty
  // a second time.
  if (auto* s = dynamic_cast<NavMeshSurface*>(c)) RemoveSurface(s);
  if (auto* a = dynamic_cast<NavMeshAgent*>(c)) RemoveAgent(a);
}

// ---------------------------------------------------------------- static API

bool NavMesh::CalculatePath(Vec3 source, Vec3 target, int areaMask, NavMeshPath& path) {
  return Engine::Current().Module<NavigationWorld>().CalculatePath(source, target, areaMask, path);
}
bool NavMesh::SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
  return Engine::Current().Module<NavigationWorld>().SamplePosition(source, hit, maxDistance, areaMask);
}
void NavMesh::Rebuild() { Engine::Current().Module<NavigationWorld>().EnsureBuilt(); }

void NavMeshSurface::OnEnable() { Engine::Current().Module<NavigationWorld>().AddSurface(this); }
void NavMeshSurface::OnDisable() {
  // Without a world there is no list to leave, hence the lookup that can come back null.
  if (auto* w = Engine::Current().FindModule<NavigationWorld>()) w->RemoveSurface(this);
}

}  // namespace engine
