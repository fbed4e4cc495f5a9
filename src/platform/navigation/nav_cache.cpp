#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/navigation/nav_internal.h"
#include "platform/persist/atomic_file.h"

// The bake's cache file: our header, then Detour's tile as dtCreateNavMeshData
// laid it out. Detour trusts a tile's counts and indices, so a damaged one
// would make it read and write far outside the data: the checksum catches
// random damage, the checks below everything that would lead Detour astray.

namespace engine {

namespace {

constexpr uint32_t kCacheMagic = 0x4e564b52;  // "RKVN"

struct CacheHeader {
  uint32_t magic;
  uint32_t version;
  uint64_t hash;      // of the bake's inputs
  uint32_t dataSize;  // of the tile that follows
  uint32_t pad;
  uint64_t checksum;  // of the header up to here and the tile
};

uint64_t Checksum(const CacheHeader& h, const unsigned char* tile, size_t size) {
  uint64_t c = NavHash(kNavHashSeed, &h, offsetof(CacheHeader, checksum));
  return NavHash(c, tile, size);
}

bool Finite(const float* v, int64_t n) {
  for (int64_t i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

int64_t Align4(int64_t n) { return (n + 3) & ~int64_t{3}; }

}  // namespace

uint64_t NavHash(uint64_t h, const void* data, size_t n) {
  // Eight bytes a step: a byte at a time, the checksum cost more than the
  // rest of loading a cache.
  const auto* p = static_cast<const unsigned char*>(data);
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * 1099511628211ull;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

bool ValidNavTile(const unsigned char* data, size_t size) {
  if (size < sizeof(dtMeshHeader) || reinterpret_cast<uintptr_t>(data) % alignof(dtMeshHeader) != 0) return false;
  const auto* h = reinterpret_cast<const dtMeshHeader*>(data);
  // Detour's own checks...
  if (h->magic != DT_NAVMESH_MAGIC || h->version != DT_NAVMESH_VERSION) return false;
  // ...and what it takes on trust: the counts must lay out exactly this data.
  const int64_t counts[] = {h->polyCount,      h->vertCount,     h->maxLinkCount,  h->detailMeshCount,
                            h->detailVertCount, h->detailTriCount, h->bvNodeCount, h->offMeshConCount};
  for (int64_t c : counts)
    if (c < 0) return false;
  if (h->maxLinkCount == 0) return false;  // Detour writes the last of them
  if (h->polyCount == 0 || h->offMeshBase < 0 || h->offMeshBase > h->polyCount ||
      h->offMeshBase + int64_t{h->offMeshConCount} != h->polyCount || h->detailMeshCount < h->offMeshBase)
    return false;
  const int64_t headerSize = Align4(sizeof(dtMeshHeader));
  const int64_t vertsSize = Align4(int64_t{sizeof(float)} * 3 * h->vertCount);
  const int64_t polysSize = Align4(int64_t{sizeof(dtPoly)} * h->polyCount);
  const int64_t linksSize = Align4(int64_t{sizeof(dtLink)} * h->maxLinkCount);
  const int64_t detailMeshesSize = Align4(int64_t{sizeof(dtPolyDetail)} * h->detailMeshCount);
  const int64_t detailVertsSize = Align4(int64_t{sizeof(float)} * 3 * h->detailVertCount);
  const int64_t detailTrisSize = Align4(int64_t{4} * h->detailTriCount);
  const int64_t bvTreeSize = Align4(int64_t{sizeof(dtBVNode)} * h->bvNodeCount);
  const int64_t offMeshSize = Align4(int64_t{sizeof(dtOffMeshConnection)} * h->offMeshConCount);
  if (headerSize + vertsSize + polysSize + linksSize + detailMeshesSize + detailVertsSize + detailTrisSize + bvTreeSize +
          offMeshSize !=
      static_cast<int64_t>(size))
    return false;

  // Bounds and sizes that Detour divides by or turns into grid cells.
  if (!Finite(h->bmin, 3) || !Finite(h->bmax, 3) || !std::isfinite(h->bvQuantFactor) || h->bvQuantFactor <= 0 ||
      !(h->bmax[0] > h->bmin[0]) || !(h->bmax[2] > h->bmin[2]) || !std::isfinite(h->walkableHeight) ||
      !std::isfinite(h->walkableRadius) || !std::isfinite(h->walkableClimb))
    return false;

  const unsigned char* p = data + headerSize;
  const auto* verts = reinterpret_cast<const float*>(p);
  p += vertsSize;
  const auto* polys = reinterpret_cast<const dtPoly*>(p);
  p += polysSize + linksSize;
  const auto* details = reinterpret_cast<const dtPolyDetail*>(p);
  p += detailMeshesSize;
  const auto* detailVerts = reinterpret_cast<const float*>(p);
  p += detailVertsSize;
  const unsigned char* detailTris = p;
  p += detailTrisSize;
  const auto* nodes = reinterpret_cast<const dtBVNode*>(p);
  p += bvTreeSize;
  const auto* cons = reinterpret_cast<const dtOffMeshConnection*>(p);

  if (!Finite(verts, int64_t{3} * h->vertCount) || !Finite(detailVerts, int64_t{3} * h->detailVertCount)) return false;
  for (int i = 0; i < h->polyCount; ++i) {
    const dtPoly& poly = polys[i];
    bool offMesh = i >= h->offMeshBase;
    if (poly.getType() != (offMesh ? DT_POLYTYPE_OFFMESH_CONNECTION : DT_POLYTYPE_GROUND)) return false;
    if (poly.vertCount < (offMesh ? 2 : 3) || poly.vertCount > DT_VERTS_PER_POLYGON) return false;
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= h->vertCount) return false;
      unsigned short n = poly.neis[j];
      if (n != 0 && !(n & DT_EXT_LINK) && n - 1 >= h->polyCount) return false;
    }
  }
  for (int i = 0; i < h->offMeshBase; ++i) {
    const dtPolyDetail& d = details[i];
    if (int64_t{d.vertBase} + d.vertCount > h->detailVertCount || int64_t{d.triBase} + d.triCount > h->detailTriCount)
      return false;
    const int corners = polys[i].vertCount;
    for (int t = 0; t < d.triCount; ++t) {
      const unsigned char* tri = detailTris + (int64_t{d.triBase} + t) * 4;
      for (int k = 0; k < 3; ++k)
        if (tri[k] >= corners + d.vertCount) return false;
    }
  }
  for (int i = 0; i < h->bvNodeCount; ++i) {
    int n = nodes[i].i;
    if (n >= 0 ? n >= h->polyCount : int64_t{i} - n > h->bvNodeCount) return false;
  }
  for (int i = 0; i < h->offMeshConCount; ++i)
    if (cons[i].poly < h->offMeshBase || cons[i].poly >= h->polyCount || !Finite(cons[i].pos, 6)) return false;
  return true;
}

NavCacheRead ReadNavCache(const std::string& path, uint64_t inputHash, unsigned char** tile, int* size) {
  *tile = nullptr;
  *size = 0;
  std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return NavCacheRead::Missing;
  CacheHeader hd{};
  if (bytes->size() < sizeof hd) return NavCacheRead::Damaged;
  std::memcpy(&hd, bytes->data(), sizeof hd);
  if (hd.magic != kCacheMagic) return NavCacheRead::Damaged;
  // Another version's cache, or one of other inputs, is only out of date.
  if (hd.version != kNavCacheVersion || hd.hash != inputHash) return NavCacheRead::Stale;
  if (hd.dataSize == 0 || bytes->size() - sizeof hd != hd.dataSize) return NavCacheRead::Damaged;
  // Detour reads the tile in place: it gets memory of its own, suitably aligned.
  auto* data = static_cast<unsigned char*>(dtAlloc(hd.dataSize, DT_ALLOC_PERM));
  if (!data) return NavCacheRead::Damaged;
  std::memcpy(data, bytes->data() + sizeof hd, hd.dataSize);
  if (Checksum(hd, data, hd.dataSize) != hd.checksum || !ValidNavTile(data, hd.dataSize)) {
    dtFree(data);
    return NavCacheRead::Damaged;
  }
  *tile = data;
  *size = static_cast<int>(hd.dataSize);
  return NavCacheRead::Loaded;
}

std::string NavCacheBytes(uint64_t inputHash, const unsigned char* tile, int size) {
  CacheHeader hd{kCacheMagic, kNavCacheVersion, inputHash, static_cast<uint32_t>(size), 0, 0};
  hd.checksum = Checksum(hd, tile, static_cast<size_t>(size));
  std::string bytes(reinterpret_cast<const char*>(&hd), sizeof hd);
  bytes.append(reinterpret_cast<const char*>(tile), static_cast<size_t>(size));
  return bytes;
}

}  // namespace engine
