/*
 * Builds the vertices and indices of the primitive shapes from three generators: Quad for flat
 * rectangles, Lathe for surfaces turned around Y and Disc for the cylinder's caps. Each generator
 * appends to the mesh it is given and offsets its indices by the vertices already there, so
 * several can be joined in one mesh. Hemisphere writes only a profile, which Lathe then turns.
 * BuildPrimitive picks the shape and returns an empty mesh for None.
 */
#include "desktop/primitive_meshes.h"

#include <cmath>

namespace desktop {

namespace {

using engine::kPi;

// The normal is passed in, not derived. The calls here keep it opposite to du x dv, which gives
// the faces one common winding.
void Quad(MeshData& m, engine::Vec3 origin, engine::Vec3 du, engine::Vec3 dv, engine::Vec3 n) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    engine::Vec3 p = origin + du * uv[i][0] + dv * uv[i][1];
    m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, uv[i][0], uv[i][1]});
  }
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData Box() {
  MeshData m;
  using V = engine::Vec3;
  // Each face seen from outside: du to the right, dv upwards.
  Quad(m, {-0.5f, -0.5f, -0.5f}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});  // back (-Z)
  Quad(m, {0.5f, -0.5f, 0.5f}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});    // front (+Z)
  Quad(m, {0.5f, -0.5f, -0.5f}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0});    // right
  Quad(m, {-0.5f, -0.5f, 0.5f}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0});  // left
  Quad(m, {-0.5f, 0.5f, -0.5f}, {1, 0, 0}, {0, 0, 1}, V{0, 1, 0});   // top
  Quad(m, {-0.5f, -0.5f, 0.5f}, {1, 0, 0}, {0, 0, -1}, V{0, -1, 0}); // bottom
  return m;
}

// A surface of revolution around Y from a profile of (radius, y, normal r, normal y).
struct ProfilePoint {
  float r, y, nr, ny, v;
};

// Each profile point becomes a ring of segments + 1 vertices. The last one repeats the first's
// position with u = 0 instead of 1, so the texture closes at a seam rather than running backwards
// across the last segment.
void Lathe(MeshData& m, const std::vector<ProfilePoint>& profile, int segments) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  for (const ProfilePoint& p : profile)
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * s / segments;
      float c = std::cos(a), sn = std::sin(a);
      m.vertices.push_back({p.r * c, p.y, p.r * sn, p.nr * c, p.ny, p.nr * sn, 1.0f - float(s) / segments, p.v});
    }
  auto ring = static_cast<uint32_t>(segments + 1);
  for (uint32_t i = 0; i + 1 < profile.size(); ++i)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      // b is the same segment one ring further on: with base 0 and 24 segments, i = 1 and s = 3
      // give a = 28 and b = 53.
      uint32_t a = base + i * ring + s, b = a + ring;
      m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
}

// The rim has its own vertices with the cap's normal, so the edge to the side stays sharp in the
// shading.
void Disc(MeshData& m, float y, float radius, float ny, int segments) {
  auto centre = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({0, y, 0, 0, ny, 0, 0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * s / segments;
    float c = std::cos(a), sn = std::sin(a);
    m.vertices.push_back({radius * c, y, radius * sn, 0, ny, 0, 0.5f + 0.5f * c, 0.5f + 0.5f * sn});
  }
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
    m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

// Half a sphere's profile from the equator to a pole, shifted up or down.
void Hemisphere(std::vector<ProfilePoint>& out, float radius, float centreY, bool top, int rings, float v0, float v1) {
  for (int i = 0; i <= rings; ++i) {
    float t = float(i) / rings;
    // Both halves run upwards: the bottom one starts at its pole (t = 0, 90 degrees) and ends at
    // the equator. That lets two profiles be appended one after the other.
    float phi = (top ? t : 1 - t) * kPi * 0.5f;  // 0 at the equator
    float nr = std::cos(phi), ny = std::sin(phi) * (top ? 1 : -1);
    float v = top ? v0 + (v1 - v0) * t : v0 + (v1 - v0) * t;
    out.push_back({radius * nr, centreY + radius * ny, nr, ny, v});
  }
}

MeshData Sphere() {
  MeshData m;
  std::vector<ProfilePoint> p;
  Hemisphere(p, 0.5f, 0, false, 8, 0, 0.5f);
  p.pop_back();  // the equator is the first point of the top half
  Hemisphere(p, 0.5f, 0, true, 8, 0.5f, 1);
  Lathe(m, p, 24);
  return m;
}

MeshData Cylinder() {
  MeshData m;
  Lathe(m, {{0.5f, -1, 1, 0, 0}, {0.5f, 1, 1, 0, 1}}, 24);
  Disc(m, 1, 0.5f, 1, 24);
  Disc(m, -1, 0.5f, -1, 24);
  return m;
}

// Both equators stay in the profile, at y = -0.5 and 0.5. The strip Lathe puts between them is the
// straight side, with v from 0.25 to 0.75.
MeshData Capsule() {
  MeshData m;
  std::vector<ProfilePoint> p;
  Hemisphere(p, 0.5f, -0.5f, false, 6, 0, 0.25f);
  Hemisphere(p, 0.5f, 0.5f, true, 6, 0.75f, 1);
  Lathe(m, p, 24);
  return m;
}

}  // namespace

MeshData BuildPrimitive(engine::PrimitiveMesh kind) {
  using engine::PrimitiveMesh;
  switch (kind) {
    case PrimitiveMesh::Box: return Box();
    case PrimitiveMesh::Sphere: return Sphere();
    case PrimitiveMesh::Cylinder: return Cylinder();
    case PrimitiveMesh::Capsule: return Capsule();
    case PrimitiveMesh::Plane: {
      MeshData m;
      Quad(m, {-5, 0, -5}, {10, 0, 0}, {0, 0, 10}, {0, 1, 0});
      return m;
    }
    case PrimitiveMesh::Quad: {
      MeshData m;
      Quad(m, {-0.5f, -0.5f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1});
      return m;
    }
    case PrimitiveMesh::None: break;
  }
  return {};
}

}  // namespace desktop
