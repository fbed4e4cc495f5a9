#pragma once
// Draws the 3D scene through the main camera: primitive meshes with their
// material colour and texture under the scene's directional lights, batched
// as one instanced draw per mesh kind and texture; then world-space
// triangles (lines, particles) added by the caller, unlit and blended.

#include <array>
#include <memory>
#include <vector>

#include "desktop/gl.h"
#include "desktop/mat4.h"
#include "desktop/texture_cache.h"
#include "desktop/world_geometry.h"
#include "platform/render/mesh_renderer.h"

namespace engine {
class Camera;
class SceneManager;
}  // namespace engine

namespace desktop {

// What the camera sees with, for the caller's own world geometry.
struct CameraView {
  Mat4 viewProj;
  engine::Vec3 eye, right, up, forward;
  bool valid = false;
};

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Works out the view for this frame (null camera: nothing is drawn).
  CameraView Begin(const engine::Camera* camera, int width, int height);
  void DrawMeshes(const engine::SceneManager& scenes, const engine::Camera& camera, const CameraView& view);
  // Triangles in world space, drawn after the meshes with depth test and blending.
  void DrawWorldTriangles(const std::vector<WorldVertex>& tris, const CameraView& view);

  TextureCache& textures() { return textures_; }
  int lastDrawCalls() const { return drawCalls_; }
  int lastInstances() const { return instances_; }

 private:
  struct Instance {
    float model[16];
    float color[4];
  };
  struct Batch {
    engine::PrimitiveMesh mesh;
    GLuint texture;
    std::vector<Instance> instances;
  };
  struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
  };
  void DrawBatch(const MeshBuffers& mesh, GLuint texture, const Instance* first, size_t n);

  static constexpr int kMeshKinds = 7;
  std::array<MeshBuffers, kMeshKinds> meshes_{};
  GLuint instanceVbo_ = 0;
  GLuint litProgram_ = 0, flatProgram_ = 0;
  GLint texturedLoc_ = -1;  // looked up once: it changes with every batch
  GLuint worldVao_ = 0, worldVbo_ = 0;
  TextureCache textures_;
  std::vector<Batch> batches_;
  int drawCalls_ = 0, instances_ = 0;
};

}  // namespace desktop
