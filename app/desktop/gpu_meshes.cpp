/*
 * Puts mesh geometry into GL vertex arrays and caches them by model. Mesh and Merged both go
 * through Load, which on a model's first use uploads all its meshes, one buffer set per primitive,
 * plus a merged set where at least two primitives are plain. Upload makes the GL objects and Free
 * releases them, a zero vao meaning that nothing is held. Entries are keyed by the model's address
 * but hold only a weak_ptr, so the cache does not keep a model alive, and Sweep drops the entries
 * whose model has gone.
 */
#include "desktop/gpu_meshes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "desktop/primitive_meshes.h"

namespace desktop {

GpuMeshes::GpuMeshes() {
  // Element 0 is never filled, so Primitive returns an empty GpuPrimitive for kind 0.
  for (int k = 1; k < 7; ++k) {
    MeshData data = BuildPrimitive(static_cast<engine::PrimitiveMesh>(k));
    std::vector<engine::ModelVertex> v(data.vertices.size());
    for (size_t i = 0; i < v.size(); ++i) {
      const MeshVertex& m = data.vertices[i];
      // Model textures are read top row first (glTF's v = 0 is the top); the primitives count v from the bottom.
      v[i] = {m.px, m.py, m.pz, m.nx, m.ny, m.nz, m.u, 1 - m.v, {0, 0, 0, 0}, {0, 0, 0, 0}};
    }
    primitives_[k] = Upload(v, data.indices, false);
  }
}

GpuMeshes::~GpuMeshes() {
  for (GpuPrimitive& p : primitives_) Free(p);
  for (auto& [k, e] : models_) FreeEntry(e);
}

void GpuMeshes::FreeEntry(Entry& e) {
  for (auto& mesh : e.meshes)
    for (GpuPrimitive& p : mesh) Free(p);
  for (MergedMesh& m : e.merged) Free(m.prim);
}

void GpuMeshes::Free(GpuPrimitive& p) {
  // Resetting p at the end makes a second Free harmless, and primitives that were never uploaded
  // stop here.
  if (!p.vao) return;
  glDeleteVertexArrays(1, &p.vao);
  glDeleteBuffers(1, &p.vbo);
  glDeleteBuffers(1, &p.ebo);
  if (p.tints) glDeleteBuffers(1, &p.tints);
  p = {};
}

GpuPrimitive GpuMeshes::Upload(const std::vector<engine::ModelVertex>& v, const std::vector<uint32_t>& idx,
                               bool skinned, const std::vector<float>* tints) {
  GpuPrimitive p;
  p.skinned = skinned;
  p.count = static_cast<GLsizei>(idx.size());
  engine::Bounds b;
  for (const engine::ModelVertex& x : v) b.Add(engine::Vec3{x.px, x.py, x.pz});
  p.centre = b.center();
  // Half the diagonal of the bounding box, so the sphere encloses all the vertices: a 2 x 1 x 2
  // box has a diagonal of 3 and a radius of 1.5.
  p.radius = b.empty ? 0 : b.size().Magnitude() * 0.5f;
  p.flat = !b.empty && b.size().y < 0.05f;
  glGenVertexArrays(1, &p.vao);
  glBindVertexArray(p.vao);
  glGenBuffers(1, &p.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(engine::ModelVertex)), v.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &p.ebo);
  // The vertex array records this binding, so the index buffer must stay bound until the array
  // itself is unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, p.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(), GL_STATIC_DRAW);
  const GLsizei stride = sizeof(engine::ModelVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(engine::ModelVertex, px));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(engine::ModelVertex, nx));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(engine::ModelVertex, u));
  if (skinned) {
    // Joint indices are bytes read as integers, not floats.
    glEnableVertexAttribArray(3);
    glVertexAttribIPointer(3, 4, GL_UNSIGNED_BYTE, stride, (void*)offsetof(engine::ModelVertex, joints));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(engine::ModelVertex, weights));
  }
  if (tints) {
    glGenBuffers(1, &p.tints);
    // Rebinding GL_ARRAY_BUFFER leaves the earlier attributes alone, as each took its buffer when
    // its pointer was set. The tints need four floats per vertex, in the order of v.
    glBindBuffer(GL_ARRAY_BUFFER, p.tints);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(tints->size() * sizeof(float)), tints->data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(11);
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
  }
  // Attributes 5 to 10 advance once per instance, not per vertex. Only their divisors are set
  // here; their buffers and pointers have to be supplied before drawing.
  for (int a = 5; a <= 10; ++a) {
    glEnableVertexAttribArray(GLuint(a));
    glVertexAttribDivisor(GLuint(a), 1);
  }
  glBindVertexArray(0);
  return p;
}

GpuMeshes::Entry* GpuMeshes::Load(const std::shared_ptr<engine::Model>& model, int mesh) {
  if (!model || mesh < 0 || mesh >= int(model->meshes.size())) return nullptr;
  Entry& e = models_[model.get()];
  // A newly made entry also comes through here, since its empty weak_ptr locks to null; freeing it
  // does nothing.
  if (e.model.lock() != model) {
    // A new model at the address of a freed one.
    FreeEntry(e);
    e = Entry{model, {}, {}, false};
  }
  if (e.failed) return nullptr;
  // Empty means not loaded yet: the range check above guarantees the model has at least one mesh.
  if (e.meshes.empty()) {
    if (!model->EnsureGeometry()) {
      // Remembered so that a model without geometry is not asked again at each draw.
      e.failed = true;
      return nullptr;
    }
    e.meshes.resize(model->meshes.size());
    e.merged.resize(model->meshes.size());
    for (size_t i = 0; i < model->meshes.size(); ++i) {
      // One node that uses the mesh with a skin is enough to give all its primitives the joint and
      // weight attributes.
      bool skinned = false;
      for (const engine::ModelNode& n : model->nodes)
        if (n.mesh == int(i) && n.skin >= 0) skinned = true;
      const auto& prims = model->meshes[i].primitives;
      for (const engine::ModelPrimitive& p : prims) e.meshes[i].push_back(Upload(p.vertices, p.indices, skinned));

      // Plain: opaque, one colour, no texture, no light of its own.
      MergedMesh& mg = e.merged[i];
      mg.covers.assign(prims.size(), false);
      size_t plain = 0;
      for (size_t k = 0; k < prims.size(); ++k) {
        int mi = prims[k].material;
        if (mi < 0 || prims[k].vertices.empty()) continue;
        const engine::ModelMaterial& m = model->materials[size_t(mi)];
        bool lit = m.emissive.r > 0 || m.emissive.g > 0 || m.emissive.b > 0;
        if (m.blend || m.baseColor.a < 0.999f || m.baseColorTexture >= 0 || lit) continue;
        mg.covers[k] = true;
        ++plain;
      }
      // Merging a single primitive would save no draw. Clearing covers leaves it to be drawn on
      // its own, and the zero vao makes Merged return null.
      if (plain < 2) {
        mg.covers.assign(prims.size(), false);
        continue;
      }
      std::vector<engine::ModelVertex> v;
      std::vector<uint32_t> idx;
      std::vector<float> tints;
      for (size_t k = 0; k < prims.size(); ++k) {
        if (!mg.covers[k]) continue;
        const engine::ModelMaterial& m = model->materials[size_t(prims[k].material)];
        mg.materials.push_back(m.name);
        uint32_t base = uint32_t(v.size());
        v.insert(v.end(), prims[k].vertices.begin(), prims[k].vertices.end());
        // Indices shift by the vertices already gathered: after a first primitive of 4 vertices,
        // index 2 of the second becomes 6.
        for (uint32_t x : prims[k].indices) idx.push_back(base + x);
        for (size_t n = 0; n < prims[k].vertices.size(); ++n)
          tints.insert(tints.end(), {m.baseColor.r, m.baseColor.g, m.baseColor.b, 1.0f});
      }
      mg.prim = Upload(v, idx, skinned, &tints);
    }
  }
  return &e;
}

// The pointer leads into the cache entry, so it must not be kept past the Sweep that follows the
// model's end. The same holds for Merged.
const std::vector<GpuPrimitive>* GpuMeshes::Mesh(const std::shared_ptr<engine::Model>& model, int mesh) {
  Entry* e = Load(model, mesh);
  return e ? &e->meshes[size_t(mesh)] : nullptr;
}

const MergedMesh* GpuMeshes::Merged(const std::shared_ptr<engine::Model>& model, int mesh) {
  Entry* e = Load(model, mesh);
  if (!e || !e->merged[size_t(mesh)].prim.vao) return nullptr;
  return &e->merged[size_t(mesh)];
}

void GpuMeshes::Sweep() {
  for (auto it = models_.begin(); it != models_.end();) {
    if (it->second.model.expired()) {
      FreeEntry(it->second);
      it = models_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace desktop
