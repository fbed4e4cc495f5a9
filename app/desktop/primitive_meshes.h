#pragma once
// Vertex data of the primitive meshes, sized as the component engines the
// scenes were written for: a unit box, a sphere of diameter 1, a cylinder and
// a capsule 2 high and 1 across, a 10 x 10 plane facing up, a unit quad
// facing -Z.

#include <cstdint>
#include <vector>

#include "platform/render/mesh_renderer.h"

namespace desktop {

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
  float u, v;  // v = 0 at the bottom of the texture
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // triangles
};

MeshData BuildPrimitive(engine::PrimitiveMesh kind);

}  // namespace desktop
