#include <DetourCommon.h>

#include "platform/navigation/nav_internal.h"

// Path and nearest-point queries.

namespace engine {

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
  if (!sref || !eref) return false;
  int npolys = 0;
  dtStatus st = m.query->findPath(sref, eref, sn, en, &filter, m.polys.data(), &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return false;
  bool partial = dtStatusDetail(st, DT_PARTIAL_RESULT) || m.polys[npolys - 1] != eref;
  float end[3];
  dtVcopy(end, en);
  if (partial) m.query->closestPointOnPoly(m.polys[npolys - 1], en, end, nullptr);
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
  if (d > maxDistance) return false;
  unsigned char area = 0;
  impl_->mesh->getPolyArea(ref, &area);
  hit = {q, d, area, true};
  return true;
}
}  // namespace engine
