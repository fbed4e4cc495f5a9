#include "desktop/gpu_meshes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "desktop/primitive_meshes.h"

namespace desktop {

GpuMeshes::GpuMeshes() {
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
  for (auto& [k, e] : models_)
    for (auto& mesh : e.meshes)
      for (GpuPrimitive& p : mesh) Free(p);
}

void GpuMeshes::Free(GpuPrimitive& p) {
  if (!p.vao) return;
  glDeleteVertexArrays(1, &p.vao);
  glDeleteBuffers(1, &p.vbo);
  glDeleteBuffers(1, &p.ebo);
  p = {};
}

GpuPrimitive GpuMeshes::Upload(const std::vector<engine::ModelVertex>& v, const std::vector<uint32_t>& idx,
                               bool skinned) {
  GpuPrimitive p;
  p.skinned = skinned;
  p.count = static_cast<GLsizei>(idx.size());
  engine::Bounds b;
  for (const engine::ModelVertex& x : v) b.Add(engine::Vec3{x.px, x.py, x.pz});
  p.centre = b.center();
  p.radius = b.empty ? 0 : b.size().Magnitude() * 0.5f;
  p.flat = !b.empty && b.size().y < 0.05f;
  glGenVertexArrays(1, &p.vao);
  glBindVertexArray(p.vao);
  glGenBuffers(1, &p.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, p.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(v.size() * sizeof(engine::ModelVertex)), v.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &p.ebo);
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
  for (int a = 5; a <= 10; ++a) {
    glEnableVertexAttribArray(GLuint(a));
    glVertexAttribDivisor(GLuint(a), 1);
  }
  glBindVertexArray(0);
  return p;
}

const std::vector<GpuPrimitive>* GpuMeshes::Mesh(const std::shared_ptr<engine::Model>& model, int mesh) {
  if (!model || mesh < 0 || mesh >= int(model->meshes.size())) return nullptr;
  Entry& e = models_[model.get()];
  if (e.model.lock() != model) {
    // A new model at the address of a freed one.
    for (auto& m : e.meshes)
      for (GpuPrimitive& p : m) Free(p);
    e = Entry{model, {}, false};
  }
  if (e.failed) return nullptr;
  if (e.meshes.empty()) {
    if (!model->EnsureGeometry()) {
      e.failed = true;
      return nullptr;
    }
    e.meshes.resize(model->meshes.size());
    for (size_t i = 0; i < model->meshes.size(); ++i) {
      bool skinned = false;
      for (const engine::ModelNode& n : model->nodes)
        if (n.mesh == int(i) && n.skin >= 0) skinned = true;
      for (const engine::ModelPrimitive& p : model->meshes[i].primitives)
        e.meshes[i].push_back(Upload(p.vertices, p.indices, skinned));
    }
  }
  return &e.meshes[size_t(mesh)];
}

void GpuMeshes::Sweep() {
  for (auto it = models_.begin(); it != models_.end();) {
    if (it->second.model.expired()) {
      for (auto& m : it->second.meshes)
        for (GpuPrimitive& p : m) Free(p);
      it = models_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace desktop
