/*
 * Answers route and nearest-point queries on the Detour mesh. A route query snaps both ends to
 * polygons and compares their labels, which come from a flood fill over the polygon links. A
 * target with another label is swapped for the closest point sharing the source's label; then
 * Detour searches the corridor and pulls it into corners. Labels are built once per set of include
 * flags and kept until the mesh is cleared. Route queries write into buffers shared by the whole
 * world, so two must not run at the same time.
 */
#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/navigation/nav_internal.h"

// Path and nearest-point queries.

namespace engine {

namespace {

// dtQueryFilter::passFilter, which the system's Detour does not export.
bool Passes(const dtQueryFilter& f, const dtPoly* p) {
  // One shared include bit is enough: with include flags 5, a polygon flagged 4 passes and one
  // flagged 2 does not. A polygon with no flags never passes.
  return (p->flags & f.getIncludeFlags()) != 0 && (p->flags & f.getExcludeFlags()) == 0;
}

}  // namespace

int NavigationWorld::Impl::Islands::Of(const dtNavMesh& m, dtPolyRef ref) const {
  unsigned int salt = 0, tile = 0, poly = 0;
  // The label index is the tile's base plus the polygon's number: with bases 0 and 120, polygon 5
  // of tile 1 reads label 125. A ref outside the tables gives -1, the same answer as a polygon the
  // filter rejects.
  m.decodePolyId(ref, salt, tile, poly);
  if (tile >= tileBase.size()) return -1;
  size_t i = static_cast<size_t>(tileBase[tile]) + poly;
  return i < label.size() ? label[i] : -1;
}

const NavigationWorld::Impl::Islands& NavigationWorld::Impl::IslandsFor(const dtQueryFilter& f) {
  // The include flags alone are the key, which holds because Filter leaves the exclude flags at 0.
  // The reference returned stays valid while more filters are added, until Clear empties the map.
  auto [it, fresh] = islands.try_emplace(f.getIncludeFlags());
  Islands& isl = it->second;
  if (!fresh) return isl;
  const dtNavMesh& m = *mesh;
  int total = 0;
  isl.tileBase.assign(static_cast<size_t>(m.getMaxTiles()), 0);
  for (int t = 0; t < m.getMaxTiles(); ++t) {
    // Running sum: tiles of 120, 0 and 30 polygons get bases 0, 120 and 120, and total ends at
    // 150.
    isl.tileBase[static_cast<size_t>(t)] = total;
    const dtMeshTile* tile = m.getTile(t);
    if (tile && tile->header) total += tile->header->polyCount;
  }
  isl.label.assign(static_cast<size_t>(total), -1);
  std::vector<dtPolyRef> todo;
  int next = 0;
  for (int t = 0; t < m.getMaxTiles(); ++t) {
    const dtMeshTile* tile = m.getTile(t);
    if (!tile || !tile->header) continue;
    dtPolyRef base = m.getPolyRefBase(tile);
    for (int p = 0; p < tile->header->polyCount; ++p) {
      dtPolyRef ref = base | static_cast<dtPolyRef>(p);
      size_t at = static_cast<size_t>(isl.tileBase[static_cast<size_t>(t)] + p);
      if (isl.label[at] >= 0 || !Passes(f, &tile->polys[p])) continue;
      // A flood over the links from here labels everything it reaches.
      int id = next++;
      isl.label[at] = id;
      todo.assign(1, ref);
      while (!todo.empty()) {
        dtPolyRef cur = todo.back();
        todo.pop_back();
        const dtMeshTile* ct = nullptr;
        const dtPoly* cp = nullptr;
        m.getTileAndPolyByRefUnsafe(cur, &ct, &cp);
        for (unsigned int k = cp->firstLink; k != DT_NULL_LINK; k = ct->links[k].next) {
          dtPolyRef nref = ct->links[k].ref;
          if (!nref) continue;
          const dtMeshTile* nt = nullptr;
          const dtPoly* np = nullptr;
          m.getTileAndPolyByRefUnsafe(nref, &nt, &np);
          unsigned int salt = 0, ti = 0, pi = 0;
          m.decodePolyId(nref, salt, ti, pi);
          size_t nat = static_cast<size_t>(isl.tileBase[ti]) + pi;
          if (isl.label[nat] >= 0 || !Passes(f, np)) continue;
          // Labelled when pushed, not when popped, so a polygon linked from several neighbours
          // enters the list only once.
          isl.label[nat] = id;
          todo.push_back(nref);
        }
      }
    }
  }
  return isl;
}

namespace {

// Collects the polygon of one island nearest a point among those a box search touches.
struct NearestOfIsland final : dtPolyQuery {
  const dtNavMeshQuery* query = nullptr;
  const dtNavMesh* mesh = nullptr;
  const NavigationWorld::Impl::Islands* islands = nullptr;
  int island = -1;
  const float* target = nullptr;
  dtPolyRef best = 0;
  float bestPoint[3] = {0, 0, 0};
  float bestDist = std::numeric_limits<float>::infinity();

  // Detour may call this several times per search, so the best so far lives in the struct and
  // carries over, also between the growing boxes of NearestOnIsland.
  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      if (islands->Of(*mesh, refs[i]) != island) continue;
      float pt[3];
      if (dtStatusFailed(query->closestPointOnPoly(refs[i], target, pt, nullptr))) continue;
      float d = dtVdist(pt, target);
      if (d < bestDist) {
        bestDist = d;
        best = refs[i];
        dtVcopy(bestPoint, pt);
      }
    }
  }
};

}  // namespace

bool NavigationWorld::Impl::NearestOnIsland(const float* target, int island, const dtQueryFilter& f, dtPolyRef* ref,
                                            float* point) {
  NearestOfIsland near;
  near.query = query;
  near.mesh = mesh;
  near.islands = &IslandsFor(f);
  near.island = island;
  near.target = target;
  // Far enough to hold the whole mesh, seen from the target.
  float reach = 0;
  const dtNavMesh& m = *mesh;
  for (int t = 0; t < m.getMaxTiles(); ++t) {
    const dtMeshTile* tile = m.getTile(t);
    if (!tile || !tile->header) continue;
    for (int k = 0; k < 3; ++k)
      reach = std::max({reach, std::fabs(tile->header->bmin[k] - target[k]), std::fabs(tile->header->bmax[k] - target[k])});
  }
  // A growing box: once the best point found lies within the box, no
  // polygon outside it can be nearer.
  for (float r = 2;; r *= 2) {
    float half[3] = {r, r, r};
    query->queryPolygons(target, half, &f, &near);
    // With a reach of 30 and the nearest point 5 m off, the boxes of 2 and 4 cannot settle it, and
    // the box of 8 does. If no polygon matches, the search ends after the box of 32.
    if (near.best && near.bestDist <= r) break;
    if (r > reach) break;
  }
  if (!near.best) return false;
  *ref = near.best;
  dtVcopy(point, near.bestPoint);
  return true;
}

bool NavigationWorld::CalculatePath(Vec3 source, Vec3 target, int areaMask, NavMeshPath& path) {
  path.ClearCorners();
  if (!EnsureBuilt()) return false;
  Impl& m = *impl_;
  dtQueryFilter filter = m.Filter(areaMask);
  float spos[3] = {source.x, source.y, source.z}, epos[3] = {target.x, target.y, target.z};
  float sn[3], en[3];
  dtPolyRef sref = 0, eref = 0;
  m.query->findNearestPoly(spos, kExtents, &filter, &sref, sn);
  m.query->findNearestPoly(epos, kExtents, &filter, &eref, en);
  // If either end has no polygon within kExtents, there is no path at all, not a partial one, and
  // the status stays PathInvalid.
  if (!sref || !eref) return false;
  // A target the source cannot reach gets the route to the reachable point
  // nearest it. (Detour's own partial path ends where its search got
  // closest to the target, which in a walled yard can be metres further.)
  const Impl::Islands& islands = m.IslandsFor(filter);
  int from = islands.Of(*m.mesh, sref);
  bool partial = islands.Of(*m.mesh, eref) != from;
  float end[3];
  dtVcopy(end, en);
  // Measured from the requested target, not its snapped point. eref changes along with end, so
  // findPath gets a matching polygon and point.
  if (partial && !m.NearestOnIsland(epos, from, filter, &eref, end)) return false;
  int npolys = 0;
  dtStatus st = m.query->findPath(sref, eref, sn, end, &filter, m.polys.data(), &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return false;
  if (m.polys[npolys - 1] != eref) {
    // The search ran out of room before it got there: as far as it came.
    partial = true;
    float want[3];
    // closestPointOnPoly writes to end, so the goal it measures from is copied first.
    dtVcopy(want, end);
    m.query->closestPointOnPoly(m.polys[npolys - 1], want, end, nullptr);
  }
  int ncorners = 0;
  st = m.query->findStraightPath(sn, end, m.polys.data(), npolys, m.straight.data(), nullptr, nullptr, &ncorners,
                                 kMaxCorners);
  if (dtStatusFailed(st) || ncorners == 0) return false;
  path.corners.reserve(ncorners);
  for (int i = 0; i < ncorners; ++i)
    path.corners.push_back({m.straight[i * 3], m.straight[i * 3 + 1], m.straight[i * 3 + 2]});
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

bool NavigationWorld::SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask) {
  hit = {};
  if (!EnsureBuilt()) return false;
  dtQueryFilter filter = impl_->Filter(areaMask);
  float p[3] = {source.x, source.y, source.z}, ext[3] = {maxDistance, maxDistance, maxDistance}, out[3];
  dtPolyRef ref = 0;
  impl_->query->findNearestPoly(p, ext, &filter, &ref, out);
  if (!ref) return false;
  Vec3 q{out[0], out[1], out[2]};
  float d = Distance(q, source);
  // The search box reaches past the sphere at its corners: with maxDistance 2, a point 2 m off
  // along both x and z is inside the box but 2.83 m away, so it is refused.
  if (d > maxDistance) return false;
  unsigned char area = 0;
  impl_->mesh->getPolyArea(ref, &area);
  hit = {q, d, area, true};
  return true;
}
}  // namespace engine
