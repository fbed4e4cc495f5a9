#include "desktop/scene_renderer.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>

#include "desktop/gl_program.h"
#include "desktop/primitive_meshes.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/render/camera.h"

namespace desktop {

namespace {

// Lighting is worked out per vertex: the meshes are flat-faced or smooth
// primitives under directional lights, where that looks the same, and the
// software renderer pays per fragment.
const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDir[4];
uniform vec3 uLightColor[4];
uniform vec3 uEye;
out vec3 vWorld;
out vec2 vUV;
out vec4 vColor;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 w = m * vec4(aPos, 1.0);
  vec3 n = normalize(mat3(m) * aNormal);
  // Planes and quads are seen from both sides: light the side that faces us.
  if (dot(n, uEye - w.xyz) < 0.0) n = -n;
  vec3 light = uAmbient;
  for (int i = 0; i < uLightCount; ++i) light += uLightColor[i] * max(dot(n, -uLightDir[i]), 0.0);
  vWorld = w.xyz;
  vUV = vec2(aUV.x, 1.0 - aUV.y);
  vColor = vec4(iColor.rgb * light, iColor.a);
  gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uTextured;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
  if (uTextured != 0) c *= texture(uTex, vUV);
  float f = clamp((length(vWorld - uEye) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  fragColor = vec4(mix(c.rgb, uFogColor, f * f), c.a);
}
)";

const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kFlatFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace

SceneRenderer::SceneRenderer() {
  litProgram_ = LinkProgram(kLitVertex, kLitFragment, "lit");
  flatProgram_ = LinkProgram(kFlatVertex, kFlatFragment, "flat");
  texturedLoc_ = glGetUniformLocation(litProgram_, "uTextured");
  glGenBuffers(1, &instanceVbo_);
  for (int k = 1; k < kMeshKinds; ++k) {
    MeshData data = BuildPrimitive(static_cast<engine::PrimitiveMesh>(k));
    MeshBuffers& mb = meshes_[k];
    glGenVertexArrays(1, &mb.vao);
    glBindVertexArray(mb.vao);
    glGenBuffers(1, &mb.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mb.vbo);
    glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(MeshVertex), data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &mb.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mb.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(uint32_t), data.indices.data(), GL_STATIC_DRAW);
    mb.count = static_cast<GLsizei>(data.indices.size());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, px));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, nx));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), (void*)offsetof(MeshVertex, u));
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (int a = 3; a <= 7; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }
  glGenVertexArrays(1, &worldVao_);
  glBindVertexArray(worldVao_);
  glGenBuffers(1, &worldVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, worldVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), (void*)offsetof(WorldVertex, x));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), (void*)offsetof(WorldVertex, r));
  glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
  for (MeshBuffers& mb : meshes_) {
    if (!mb.vao) continue;
    glDeleteVertexArrays(1, &mb.vao);
    glDeleteBuffers(1, &mb.vbo);
    glDeleteBuffers(1, &mb.ebo);
  }
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteVertexArrays(1, &worldVao_);
  glDeleteBuffers(1, &worldVbo_);
  glDeleteProgram(litProgram_);
  glDeleteProgram(flatProgram_);
}

CameraView SceneRenderer::Begin(const engine::Camera* camera, int width, int height) {
  drawCalls_ = instances_ = 0;
  CameraView v;
  glViewport(0, 0, width, height);
  if (!camera || width <= 0 || height <= 0) {
    glClearColor(0.08f, 0.08f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return v;
  }
  const engine::Color bg = camera->backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const engine::Transform& t = camera->transform();
  engine::Quat q = t.rotation();
  v.eye = t.position();
  v.right = q * engine::Vec3::Right();
  v.up = q * engine::Vec3::Up();
  v.forward = q * engine::Vec3::Forward();
  float nearZ = std::max(camera->nearClipPlane, 0.01f);
  float farZ = std::max(camera->farClipPlane, nearZ + 0.1f);
  v.viewProj = Mat4::Perspective(camera->fieldOfView, float(width) / float(height), nearZ, farZ) * Mat4::View(v.eye, q);
  v.valid = true;
  return v;
}

void SceneRenderer::DrawMeshes(const engine::SceneManager& scenes, const engine::Camera& camera, const CameraView& view) {
  if (!view.valid) return;
  struct Transparent {
    float distance;
    engine::PrimitiveMesh mesh;
    GLuint texture;
    Instance instance;
  };
  std::vector<Transparent> transparent;
  std::unordered_map<uint64_t, size_t> index;
  batches_.clear();
  std::vector<std::pair<engine::Vec3, engine::Color>> lights;

  for (engine::Scene* s : scenes.loadedScenes())
    for (const auto& go : s->objects()) {
      if (!go->activeInHierarchy()) continue;
      if (auto* l = go->GetComponent<engine::Light>(); l && l->enabled() && lights.size() < 4) {
        engine::Color c = l->color;
        lights.push_back({go->transform().forward(), {c.r * l->intensity, c.g * l->intensity, c.b * l->intensity, 1}});
      }
      if (!camera.cullingMask.Contains(go->layer())) continue;
      for (engine::MeshRenderer* r : go->GetComponents<engine::MeshRenderer>()) {
        if (!r->enabled() || r->mesh == engine::PrimitiveMesh::None) continue;
        const engine::Transform& t = go->transform();
        Instance inst;
        Mat4 m = Mat4::TRS(t.position(), t.rotation(), t.lossyScale());
        std::copy(m.m, m.m + 16, inst.model);
        engine::Color c = r->material ? r->material->color : engine::Color{};
        inst.color[0] = c.r, inst.color[1] = c.g, inst.color[2] = c.b, inst.color[3] = c.a;
        GLuint tex = textures_.Get(r->material ? r->material->mainTexture : nullptr);
        if (c.a < 0.999f) {
          transparent.push_back({engine::Distance(t.position(), view.eye), r->mesh, tex, inst});
          continue;
        }
        uint64_t key = (uint64_t(r->mesh) << 32) | tex;
        auto [it, fresh] = index.emplace(key, batches_.size());
        if (fresh) batches_.push_back({r->mesh, tex, {}});
        batches_[it->second].instances.push_back(inst);
      }
    }
  if (lights.empty()) lights.push_back({engine::Vec3{0.3f, -1, 0.4f}.Normalized(), {0.8f, 0.78f, 0.72f, 1}});

  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(litProgram_);
  glUniformMatrix4fv(glGetUniformLocation(litProgram_, "uViewProj"), 1, GL_FALSE, view.viewProj.m);
  glUniform3f(glGetUniformLocation(litProgram_, "uAmbient"), 0.42f, 0.44f, 0.48f);
  glUniform1i(glGetUniformLocation(litProgram_, "uLightCount"), static_cast<GLint>(lights.size()));
  for (size_t i = 0; i < lights.size(); ++i) {
    std::string dir = "uLightDir[" + std::to_string(i) + "]", col = "uLightColor[" + std::to_string(i) + "]";
    engine::Vec3 d = lights[i].first.Normalized();
    glUniform3f(glGetUniformLocation(litProgram_, dir.c_str()), d.x, d.y, d.z);
    glUniform3f(glGetUniformLocation(litProgram_, col.c_str()), lights[i].second.r, lights[i].second.g,
                lights[i].second.b);
  }
  glUniform3f(glGetUniformLocation(litProgram_, "uEye"), view.eye.x, view.eye.y, view.eye.z);
  engine::Color bg = camera.backgroundColor;
  glUniform3f(glGetUniformLocation(litProgram_, "uFogColor"), bg.r, bg.g, bg.b);
  // Haze over the far half of the view distance hides the far plane's hard edge.
  float farZ = std::max(camera.farClipPlane, 1.0f);
  glUniform2f(glGetUniformLocation(litProgram_, "uFog"), std::min(farZ * 0.5f, 250.0f), std::min(farZ, 600.0f));
  glUniform1i(glGetUniformLocation(litProgram_, "uTex"), 0);
  glActiveTexture(GL_TEXTURE0);

  // Near things first and the ground last, so hidden fragments fail the depth test before shading.
  std::stable_sort(batches_.begin(), batches_.end(), [](const Batch& a, const Batch& b) {
    return (a.mesh == engine::PrimitiveMesh::Plane) < (b.mesh == engine::PrimitiveMesh::Plane);
  });
  for (Batch& b : batches_) {
    auto depth = [&](const Instance& i) {
      engine::Vec3 d{i.model[12] - view.eye.x, i.model[13] - view.eye.y, i.model[14] - view.eye.z};
      return engine::Dot(d, view.forward);
    };
    std::sort(b.instances.begin(), b.instances.end(),
              [&](const Instance& x, const Instance& y) { return depth(x) < depth(y); });
    DrawBatch(meshes_[int(b.mesh)], b.texture, b.instances.data(), b.instances.size());
  }

  if (!transparent.empty()) {
    std::sort(transparent.begin(), transparent.end(),
              [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Transparent& t : transparent) DrawBatch(meshes_[int(t.mesh)], t.texture, &t.instance, 1);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
}

void SceneRenderer::DrawBatch(const MeshBuffers& mesh, GLuint texture, const Instance* first, size_t n) {
  if (!mesh.vao || n == 0) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(texturedLoc_, texture != textures_.white());
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, n * sizeof(Instance), first, GL_STREAM_DRAW);
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          (void*)(offsetof(Instance, model) + c * 4 * sizeof(float)));
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)offsetof(Instance, color));
  glDrawElementsInstanced(GL_TRIANGLES, mesh.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(n));
  ++drawCalls_;
  instances_ += static_cast<int>(n);
}

void SceneRenderer::DrawWorldTriangles(const std::vector<WorldVertex>& tris, const CameraView& view) {
  if (!view.valid || tris.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Lines lie on the road: pull them towards the camera so they do not flicker into it.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -4);
  glUseProgram(flatProgram_);
  glUniformMatrix4fv(glGetUniformLocation(flatProgram_, "uViewProj"), 1, GL_FALSE, view.viewProj.m);
  glBindVertexArray(worldVao_);
  glBindBuffer(GL_ARRAY_BUFFER, worldVbo_);
  glBufferData(GL_ARRAY_BUFFER, tris.size() * sizeof(WorldVertex), tris.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(tris.size()));
  ++drawCalls_;
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace desktop
