#pragma once
// Vertex and index buffers of everything the 3D pass draws: the primitive
// meshes, made once, and each model's mesh primitives, uploaded the first
// time the model is drawn and dropped once the model asset is gone.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "desktop/gl.h"
#include "platform/assets/model.h"
#include "platform/render/mesh_renderer.h"

namespace desktop {

struct GpuPrimitive {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLuint tints = 0;  // per-vertex colour (location 11), only on merged meshes
  GLsizei count = 0;
  bool skinned = false;
  engine::Vec3 centre;  // bounding sphere, in the mesh's own space
  float radius = 0;
  bool flat = false;  // under 5 cm high in its own space
};

// A mesh's plain primitives (opaque, untextured, unlit) as one, their
// materials' colours per vertex: one draw instead of one per material.
struct MergedMesh {
  GpuPrimitive prim;
  std::vector<bool> covers;          // by primitive index
  std::vector<std::string> materials;  // the names of the materials inside
};

class GpuMeshes {
 public:
  GpuMeshes();
  ~GpuMeshes();
  GpuMeshes(const GpuMeshes&) = delete;
  GpuMeshes& operator=(const GpuMeshes&) = delete;

  const GpuPrimitive& Primitive(engine::PrimitiveMesh kind) const { return primitives_[int(kind)]; }
  // The primitives of `model`'s mesh `mesh`, in the order of the model's; null when it has no geometry.
  const std::vector<GpuPrimitive>* Mesh(const std::shared_ptr<engine::Model>& model, int mesh);
  // The merged plain primitives of the mesh; null when fewer than two are plain.
  const MergedMesh* Merged(const std::shared_ptr<engine::Model>& model, int mesh);
  // Frees the buffers of models that no longer exist.
  void Sweep();

 private:
  struct Entry {
    std::weak_ptr<engine::Model> model;
    std::vector<std::vector<GpuPrimitive>> meshes;
    std::vector<MergedMesh> merged;  // by mesh; an empty prim where nothing merged
    bool failed = false;
  };
  Entry* Load(const std::shared_ptr<engine::Model>& model, int mesh);
  static void FreeEntry(Entry& e);
  static GpuPrimitive Upload(const std::vector<engine::ModelVertex>& v, const std::vector<uint32_t>& idx, bool skinned,
                             const std::vector<float>* tints = nullptr);
  static void Free(GpuPrimitive& p);

  GpuPrimitive primitives_[7];
  std::unordered_map<const engine::Model*, Entry> models_;
};

}  // namespace desktop
