#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/navigation/nav_internal.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/persist/atomic_file.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/text/format.h"

// Baking: the scene's colliders into Recast's input, Recast's pipeline, and
// the cache file beside the scene.

namespace engine {

namespace {

constexpr double kMaxBakeCells = 20000;  // along x or z: 6 km at the default 0.3 m cells
constexpr int kMaxBakeSpans = (1 << 24) - 1;  // floor cells in all: Recast's compact cell index

// Triangles for the bake: world-space vertices, three indices per triangle
// and one Recast area per triangle (0: carves, n+1: walkable area n).
// Recast rasterizes surfaces, not solids: the floor under a closed box
// would stay walkable, so obstacles also mark their footprint.
struct CarveVolume {
  std::vector<float> hull;  // x, y, z per point, y unused
  float hmin = 0, hmax = 0;
};

// Convex hull of points on the ground plane (monotone chain).
std::vector<float> FootprintHull(std::vector<Vec3> pts) {
  std::sort(pts.begin(), pts.end(), [](Vec3 a, Vec3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  auto cross = [](Vec3 o, Vec3 a, Vec3 b) { return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x); };
  std::vector<Vec3> h(pts.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 2], h[k - 1], pts[i - 1]) <= 0) --k;
    h[k++] = pts[i - 1];
  }
  h.resize(k > 1 ? k - 1 : k);
  std::vector<float> out;
  for (Vec3 p : h) {
    out.push_back(p.x);
    out.push_back(0);
    out.push_back(p.z);
  }
  return out;
}

struct BakeInput {
  std::vector<CarveVolume> carves;
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  std::vector<bool> walkable;  // per triangle: floor candidate

  int AddVertex(Vec3 v) {
    verts.push_back(v.x);
    verts.push_back(v.y);
    verts.push_back(v.z);
    return static_cast<int>(verts.size() / 3) - 1;
  }
  // Winds the triangle so that Recast's normal, cross(b - a, c - a), points
  // away from `inside`.
  void AddTriangle(int a, int b, int c, Vec3 inside, bool floor, unsigned char area) {
    Vec3 va{verts[a * 3], verts[a * 3 + 1], verts[a * 3 + 2]};
    Vec3 vb{verts[b * 3], verts[b * 3 + 1], verts[b * 3 + 2]};
    Vec3 vc{verts[c * 3], verts[c * 3 + 1], verts[c * 3 + 2]};
    Vec3 n = Cross(vb - va, vc - va);
    Vec3 mid = (va + vb + vc) / 3.0f;
    if (Dot(n, mid - inside) < 0) std::swap(b, c);
    tris.push_back(a);
    tris.push_back(b);
    tris.push_back(c);
    areas.push_back(area);
    walkable.push_back(floor);
  }
  void AddCarve(int firstVertex) {
    std::vector<Vec3> pts;
    CarveVolume v;
    v.hmin = std::numeric_limits<float>::max();
    v.hmax = -v.hmin;
    for (size_t i = firstVertex; i < verts.size() / 3; ++i) {
      Vec3 p{verts[i * 3], verts[i * 3 + 1], verts[i * 3 + 2]};
      pts.push_back(p);
      v.hmin = std::min(v.hmin, p.y);
      v.hmax = std::max(v.hmax, p.y);
    }
    v.hull = FootprintHull(pts);
    if (v.hull.size() >= 9) carves.push_back(std::move(v));
  }
  void AddBox(const Transform& t, Vec3 center, Vec3 half, bool floor, unsigned char area) {
    int base = static_cast<int>(verts.size() / 3);
    for (int i = 0; i < 8; ++i) {
      Vec3 local{center.x + ((i & 1) ? half.x : -half.x), center.y + ((i & 2) ? half.y : -half.y),
                 center.z + ((i & 4) ? half.z : -half.z)};
      AddVertex(t.TransformPoint(local));
    }
    Vec3 inside = t.TransformPoint(center);
    static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : kFaces) {
      AddTriangle(base + f[0], base + f[1], base + f[2], inside, floor, area);
      AddTriangle(base + f[0], base + f[2], base + f[3], inside, floor, area);
    }
    if (!floor) AddCarve(base);
  }
};

enum class Use { Skip, Floor, Carve };

Use Classify(const Collider& c, const NavMeshSurface& s, int* area) {
  *area = 0;
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    auto* m = t->gameObject().GetComponent<NavMeshModifier>();
    if (!m || !m->enabled()) continue;
    if (t != &c.transform() && !m->applyToChildren) continue;
    if (m->mode == NavMeshModifierMode::Ignore) return Use::Skip;
    if (m->mode == NavMeshModifierMode::NotWalkable) return Use::Carve;
    *area = std::clamp(m->area, 0, 15);
    return Use::Floor;
  }
  int layer = c.gameObject().layer();
  if (s.walkableLayers.Contains(layer)) return Use::Floor;
  if (s.obstacleLayers.Contains(layer)) return Use::Carve;
  return Use::Skip;
}

void Collect(const NavMeshSurface& surface, BakeInput& in) {
  Scene* scene = surface.gameObject().scene();
  if (!scene) return;
  for (const auto& go : scene->objects()) {
    if (!go->activeInHierarchy()) continue;
    for (Collider* c : go->GetComponents<Collider>()) {
      if (!c->enabled() || c->isTrigger() || c->attachedRigidbody()) continue;
      int area = 0;
      Use use = Classify(*c, surface, &area);
      if (use == Use::Skip) continue;
      bool floor = use == Use::Floor;
      auto recastArea = static_cast<unsigned char>(floor ? area + 1 : RC_NULL_AREA);
      const Transform& t = c->transform();
      if (auto* box = dynamic_cast<BoxCollider*>(c)) {
        in.AddBox(t, box->center(), box->size() * 0.5f, floor, recastArea);
      } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
        float r = sphere->radius();
        in.AddBox(t, sphere->center(), {r, r, r}, floor, recastArea);
      } else if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
        float r = cap->radius(), h = std::max(cap->height() * 0.5f, r);
        Vec3 half{r, r, r};
        half[cap->direction()] = h;
        in.AddBox(t, cap->center(), half, floor, recastArea);
      } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
        int base = static_cast<int>(in.verts.size() / 3);
        for (Vec3 v : mesh->vertices()) in.AddVertex(t.TransformPoint(v));
        const auto& tri = mesh->triangles();
        for (size_t i = 0; i + 2 < tri.size(); i += 3) {
          // Authored winding is kept: a mesh has no inside to orient by.
          in.tris.push_back(base + tri[i]);
          in.tris.push_back(base + tri[i + 1]);
          in.tris.push_back(base + tri[i + 2]);
          in.areas.push_back(recastArea);
          in.walkable.push_back(floor);
        }
        if (!floor) in.AddCarve(base);
      }
    }
  }
}

// Whether `file` lies in the folder `dir` (or below it).
bool Inside(const std::string& file, const std::string& dir) {
  if (dir.empty()) return false;
  std::error_code ec;
  auto f = std::filesystem::weakly_canonical(file, ec);
  auto d = std::filesystem::weakly_canonical(dir, ec);
  if (ec) return false;
  auto [end, at] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
  return end == d.end();
}

std::string CacheFileOf(const NavMeshSurface& s) {
  Scene* scene = s.gameObject().scene();
  if (!scene || scene->path().empty()) return {};
  std::string p = scene->path();
  if (p.size() > 5 && p.compare(p.size() - 5, 5, ".json") == 0) p.resize(p.size() - 5);
  return p + ".navmesh";
}

}  // namespace

bool NavigationWorld::Impl::Adopt(unsigned char* data, int size, float maxAgentRadius) {
  mesh = dtAllocNavMesh();
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    dtFreeNavMesh(mesh);
    mesh = nullptr;
    return false;
  }
  query = dtAllocNavMeshQuery();
  query->init(mesh, kMaxPathPolys);
  crowd = dtAllocCrowd();
  crowd->init(kMaxAgents, std::max(maxAgentRadius, 0.5f), mesh);
  dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
  oa.adaptiveDivs = 5;
  oa.adaptiveRings = 2;
  oa.adaptiveDepth = 1;
  crowd->setObstacleAvoidanceParams(0, &oa);
  return true;
}

// Recast's pipeline for one tile covering the whole input (a solo mesh).
// Null when nothing could be baked; *outSize is -1 when that was logged here.
static unsigned char* Bake(const BakeInput& in, const NavMeshSurface& s, int* outSize) {
  *outSize = 0;
  int nverts = static_cast<int>(in.verts.size() / 3);
  int ntris = static_cast<int>(in.tris.size() / 3);
  if (ntris == 0) return nullptr;
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = std::max(s.cellSize, 0.05f);
  cfg.ch = std::max(s.cellHeight, 0.05f);
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch * 1;
  rcCalcBounds(in.verts.data(), nverts, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agentHeight;
  // Recast turns the extent into a whole number of cells: bound it first.
  double cellsX = (double(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs, cellsZ = (double(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs;
  if (!(cellsX <= kMaxBakeCells && cellsZ <= kMaxBakeCells)) {
    Log::Warning("Navigation: " + s.gameObject().scene()->name() + " is too large to bake at a cell size of " +
                 text::Float(cfg.cs) + " m");
    *outSize = -1;  // said so already
    return nullptr;
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  // Floor triangles steeper than the slope limit carve like obstacles.
  std::vector<unsigned char> areas(in.areas);
  float thr = std::cos(cfg.walkableSlopeAngle * kDeg2Rad);
  for (int i = 0; i < ntris; ++i) {
    if (!in.walkable[i]) continue;
    const float* a = &in.verts[in.tris[i * 3] * 3];
    const float* b = &in.verts[in.tris[i * 3 + 1] * 3];
    const float* c = &in.verts[in.tris[i * 3 + 2] * 3];
    Vec3 n = Cross(Vec3{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, Vec3{c[0] - a[0], c[1] - a[1], c[2] - a[2]}).Normalized();
    if (n.y <= thr) areas[i] = RC_NULL_AREA;
  }

  unsigned char* result = nullptr;
  rcHeightfield* hf = rcAllocHeightfield();
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  do {
    if (!rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) break;
    if (!rcRasterizeTriangles(&ctx, in.verts.data(), nverts, in.tris.data(), areas.data(), ntris, *hf, cfg.walkableClimb))
      break;
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    chf = rcAllocCompactHeightfield();
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) break;
    // A cell finds its spans by a 24-bit index: past that the far rows alias
    // the near ones and whole streets go missing from the mesh, silently.
    if (chf->spanCount > kMaxBakeSpans) {
      Log::Warning("Navigation: " + s.gameObject().scene()->name() + " is too large to bake at a cell size of " +
                   text::Float(cfg.cs) + " m (" + std::to_string(chf->spanCount) + " floor cells; at most " +
                   std::to_string(kMaxBakeSpans) + ")");
      *outSize = -1;
      break;
    }
    // What stands on the floor, down to a step's height below its base, carves.
    for (const CarveVolume& v : in.carves)
      rcMarkConvexPolyArea(&ctx, v.hull.data(), static_cast<int>(v.hull.size() / 3), v.hmin - s.agentMaxClimb, v.hmax,
                           RC_NULL_AREA, *chf);
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) break;
    // Monotone partitioning: several times quicker than watershed on a city
    // this size, and its long strips suit roads and pavements.
    if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) break;
    cset = rcAllocContourSet();
    if (!rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) break;
    pmesh = rcAllocPolyMesh();
    if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) break;
    dmesh = rcAllocPolyMeshDetail();
    if (!rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) break;
    if (pmesh->npolys == 0) break;
    // Recast area n+1 is mesh area n; its flag is bit n, which area masks select.
    for (int i = 0; i < pmesh->npolys; ++i) {
      int area = pmesh->areas[i] == RC_NULL_AREA ? 0 : std::min(pmesh->areas[i] - 1, 15);
      pmesh->areas[i] = static_cast<unsigned char>(area);
      pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &result, &size)) {
      result = nullptr;
      break;
    }
    *outSize = size;
  } while (false);
  rcFreePolyMeshDetail(dmesh);
  rcFreePolyMesh(pmesh);
  rcFreeContourSet(cset);
  rcFreeCompactHeightfield(chf);
  rcFreeHeightField(hf);
  return result;
}

bool NavigationWorld::EnsureBuilt(bool useCache) {
  if (!dirty_) return impl_->mesh != nullptr;
  dirty_ = false;
  for (NavMeshAgent* a : agents_) {
    a->slot_ = -1;
    a->requested_ = false;
  }
  impl_->Clear();
  cachePath_.clear();
  fromCache_ = false;
  if (surfaces_.empty()) return false;
  const NavMeshSurface& first = *surfaces_.front();
  // Costs belong to the queries, not the bake: they never touch the cache.
  for (int a = 0; a < 16; ++a)
    impl_->areaCost[a] = static_cast<size_t>(a) < first.areaCosts.size() ? std::max(first.areaCosts[a], 0.01f) : 1.0f;
  BakeInput in;
  for (NavMeshSurface* s : surfaces_) Collect(*s, in);

  uint64_t h = kNavHashSeed;
  h = NavHash(h, &kNavCacheVersion, sizeof kNavCacheVersion);
  h = NavHash(h, in.verts.data(), in.verts.size() * sizeof(float));
  h = NavHash(h, in.tris.data(), in.tris.size() * sizeof(int));
  h = NavHash(h, in.areas.data(), in.areas.size());
  float settings[6] = {first.agentRadius, first.agentHeight, first.agentMaxClimb,
                       first.agentMaxSlope, first.cellSize, first.cellHeight};
  h = NavHash(h, settings, sizeof settings);

  ++builds_;
  bool cache = useCache && first.useCache;
  if (first.useCache) cachePath_ = CacheFileOf(first);
  if (cache && !cachePath_.empty()) {
    unsigned char* tile = nullptr;
    int tileSize = 0;
    NavCacheRead read = ReadNavCache(cachePath_, h, &tile, &tileSize);
    if (read == NavCacheRead::Loaded && impl_->Adopt(tile, tileSize, first.agentRadius)) {
      fromCache_ = true;
      return true;
    }
    if (read == NavCacheRead::Loaded || read == NavCacheRead::Damaged)
      Log::Warning("Navigation: the cache " + cachePath_ + " is damaged; baking it again");
  }

  int size = 0;
  unsigned char* data = Bake(in, first, &size);
  if (!data) {
    if (size == 0) Log::Warning("Navigation: nothing walkable to bake in " + first.gameObject().scene()->name());
    return false;
  }
  std::string bytes;
  if (!cachePath_.empty()) bytes = NavCacheBytes(h, data, size);
  if (!impl_->Adopt(data, size, first.agentRadius)) {
    Log::Error("Navigation: the baked mesh could not be loaded");
    return false;
  }
  if (bytes.empty()) return true;
  // The game's own cache is content, kept current by the bake command: a run
  // that finds it stale (a test, a player) must not rewrite the tree.
  if (!writeShipped_ && Inside(cachePath_, Engine::Current().config().assetsDir)) {
    Log::Warning("Navigation: the cache " + cachePath_ +
                 " is out of date; baked in memory (rickshaw bake-navmesh writes it again)");
    return true;
  }
  // A cache that cannot be written only costs the next run a bake.
  WriteFileAtomic(cachePath_, bytes);
  return true;
}

}  // namespace engine
