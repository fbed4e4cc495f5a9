#pragma once
// Inside the navigation world: Detour's mesh, its query object and the
// crowd. Only the navigation sources include this (Recast and Detour
// headers stay out of the rest of the game).

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/navigation/navigation.h"

namespace engine {

inline constexpr int kMaxPathPolys = 2048;
inline constexpr int kMaxCorners = 512;
inline constexpr int kMaxAgents = 256;
// How far from a query point the mesh is searched for its polygon.
inline constexpr float kExtents[3] = {2.0f, 4.0f, 2.0f};

// ---- the bake's cache file (nav_cache.cpp)
inline constexpr uint32_t kNavCacheVersion = 5;  // bump when the bake pipeline or the file changes
inline constexpr uint64_t kNavHashSeed = 1469598103934665603ull;
// FNV-1a over eight bytes at a time, for the bake's inputs and the file's checksum.
uint64_t NavHash(uint64_t h, const void* data, size_t n);
// Whether Detour can take this tile without reading or writing outside it.
bool ValidNavTile(const unsigned char* data, size_t size);
enum class NavCacheRead { Loaded, Missing, Stale, Damaged };
// On Loaded, *tile is Detour memory (dtAlloc) holding *size bytes.
NavCacheRead ReadNavCache(const std::string& path, uint64_t inputHash, unsigned char** tile, int* size);
std::string NavCacheBytes(uint64_t inputHash, const unsigned char* tile, int size);

struct NavigationWorld::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  float areaCost[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
  std::vector<float> straight = std::vector<float>(kMaxCorners * 3);

  // Which polygons reach which: one label per polygon for the polygons a
  // filter lets through (-1 for the others), built on first use per filter.
  struct Islands {
    std::vector<int> tileBase;  // per tile: where its polygons start in `label`
    std::vector<int> label;
    int Of(const dtNavMesh& m, dtPolyRef ref) const;
  };
  std::unordered_map<unsigned short, Islands> islands;  // by include flags
  // The crowd's query filters: slot 0 lets every area through, the others
  // are the area masks agents asked for, in the order first asked.
  std::vector<int> crowdMasks;

  Impl() {
    filter.setIncludeFlags(0xffff);
    filter.setExcludeFlags(0);
  }
  ~Impl() { Clear(); }
  void Clear() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
    islands.clear();
    crowdMasks.clear();
  }
  // The crowd filter slot for an agent's area mask (0 when the crowd has no room for another).
  unsigned char CrowdFilterFor(int areaMask);
  dtQueryFilter Filter(int areaMask) const {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
    f.setExcludeFlags(0);
    for (int a = 0; a < 16; ++a) f.setAreaCost(a, areaCost[a]);
    return f;
  }
  // Takes a Detour navmesh blob (allocated with dtAlloc); frees it on failure.
  bool Adopt(unsigned char* data, int size, float maxAgentRadius);
  const Islands& IslandsFor(const dtQueryFilter& f);
  // The point nearest `target` on the polygons of `island`; false when the
  // island has none the filter lets through.
  bool NearestOnIsland(const float* target, int island, const dtQueryFilter& f, dtPolyRef* ref, float* point);
};

}  // namespace engine
