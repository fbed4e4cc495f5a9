#pragma once
// Draws the 3D scene through the main camera:
//   sky: a gradient from the camera's background colour (the zenith) to a
//     horizon lit by the sun, with a glow where the sun is;
//   shadows: a depth map from the sun (the first enabled Light) over the
//     part of the scene around the camera;
//   meshes: models and primitive meshes with their materials' colours and
//     textures, lit per vertex by the sky, the sun (shadowed) and up to three
//     more lights, with emissive materials (lamps) added unlit and distance
//     fog into the horizon colour. Objects sharing a mesh and texture are one
//     instanced draw; skinned meshes draw one by one with their Animator's
//     pose; blended materials last, far to near;
// then world-space triangles (lines, particles) added by the caller, unlit
// and blended.

#include <memory>
#include <unordered_map>
#include <vector>

#include "desktop/gl.h"
#include "desktop/gpu_meshes.h"
#include "desktop/mat4.h"
#include "desktop/texture_cache.h"
#include "desktop/world_geometry.h"
#include "platform/render/mesh_renderer.h"

namespace engine {
class Animator;
class Camera;
class GameObject;
class SceneManager;
}  // namespace engine

namespace desktop {

// What the camera sees with, for the caller's own world geometry.
struct CameraView {
  Mat4 viewProj;
  engine::Vec3 eye, right, up, forward;
  float tanX = 1, tanY = 1;
  bool valid = false;
};

class SceneRenderer {
 public:
  SceneRenderer();
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Works out the view for this frame and clears (null camera: nothing is drawn).
  // Below a render scale of 1 the scene goes to a smaller target of its own
  // until End stretches it onto the window.
  CameraView Begin(const engine::Camera* camera, int width, int height);
  // After the frame's last world geometry: the window's framebuffer is bound again.
  void End();
  void DrawMeshes(const engine::SceneManager& scenes, const engine::Camera& camera, const CameraView& view);
  // Triangles in world space, drawn after the meshes with depth test and blending.
  void DrawWorldTriangles(const std::vector<WorldVertex>& tris, const CameraView& view);

  TextureCache& textures() { return textures_; }
  void Sweep();
  int lastDrawCalls() const { return drawCalls_; }
  int lastInstances() const { return instances_; }
  // Texels along a side of the sun's shadow map (512 to 4096; default 1024).
  void setShadowMapSize(int texels);
  int shadowMapSize() const { return shadowSize_; }
  // The player's graphics settings; shadows stay off on a driver that has no shadow map.
  void setShadows(bool on) { shadows_ = on && shadowsSupported_; }
  bool shadows() const { return shadows_; }
  // The share of the window's pixels the scene is drawn at, 0.5 to 1.
  void setRenderScale(float s);
  float renderScale() const { return renderScale_; }
  // The size the scene was last drawn at (the window's at a scale of 1).
  int sceneWidth() const { return sceneW_; }
  int sceneHeight() const { return sceneH_; }

 private:
  struct Instance {
    float model[16];
    float color[4];
    float emission[4];
  };
  struct Draw {
    const GpuPrimitive* prim;
    GLuint texture;
    Instance instance;
    int joints = -1;  // index into jointSets_ for skinned draws
    float depth = 0;  // along the view, for sorting
    size_t slot = 0;  // its place in frame_
  };
  struct Batch {
    const GpuPrimitive* prim;
    GLuint texture;
    std::vector<Instance> instances;
  };
  struct Lighting {
    engine::Vec3 sunDir{0.3f, -1, 0.4f};
    engine::Vec3 sunColor{0.8f, 0.78f, 0.72f};
    std::vector<std::pair<engine::Vec3, engine::Vec3>> fills;
    engine::Vec3 zenith, horizon, ground, skyLight, groundLight;
    float night = 0;  // 0 by day, 1 once the sun is down
  };
  struct Programs {
    GLuint lit = 0, litSkinned = 0, shadow = 0, shadowSkinned = 0, sky = 0;
  };

  void Collect(const engine::SceneManager& scenes, const engine::Camera& camera, const CameraView& view);
  void AddRenderer(const engine::GameObject& go, const engine::MeshRenderer& r, const CameraView& view);
  void AddModelNode(const engine::MeshRenderer& r, const Mat4& world, int node, const CameraView& view,
                    const engine::Animator* animator, const engine::GameObject& go);
  void AddPrimitive(const GpuPrimitive& prim, const Mat4& world, engine::Color color, engine::Vec3 emission,
                    GLuint texture, bool blend, int joints, const CameraView& view, bool castShadows);
  void DrawSky(const engine::Camera& camera, const CameraView& view);
  void DrawGlows(const CameraView& view);
  void DrawFlat(const std::vector<WorldVertex>& tris, const CameraView& view);
  // Places the sun's map and picks its casters into frame_; DrawShadowMap draws them once uploaded.
  void PlaceShadowMap(const CameraView& view, float farZ);
  void DrawShadowMap();
  // Sends `frame_` to the instance buffer in one upload; draws then name their range of it.
  void UploadFrameInstances();
  void DrawInstances(const GpuPrimitive& prim, size_t first, size_t n);
  bool Visible(const Instance& inst, const GpuPrimitive& p, float slack, const CameraView& view) const;
  void SetLitUniforms(GLuint program, const CameraView& view, const engine::Camera& camera);

  Programs programs_;
  GpuMeshes meshes_;
  TextureCache textures_;
  GLuint instanceVbo_ = 0;
  GLuint worldVao_ = 0, worldVbo_ = 0, skyVao_ = 0, flatProgram_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 1024;
  bool shadows_ = true, shadowsSupported_ = true;
  Mat4 shadowMatrix_, lightViewProj_;
  // The smaller target a render scale below 1 draws into.
  float renderScale_ = 1;
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  int targetW_ = 0, targetH_ = 0;  // of the target's textures
  int sceneW_ = 0, sceneH_ = 0, windowW_ = 0, windowH_ = 0;
  bool scaled_ = false;           // this frame draws into the target
  bool offscreenSupported_ = true;
  bool shadowValid_ = false;

  // This frame's work. Kept from frame to frame (cleared, not freed): the
  // software renderer's frame is short enough that the heap's churn showed.
  Lighting light_;
  std::vector<Batch> batches_;  // a batch stays once made; empty ones draw nothing
  std::unordered_map<uint64_t, size_t> batchIndex_;
  std::vector<Draw> skinned_, blended_;
  std::vector<std::vector<engine::Matrix4>> jointSets_;
  size_t jointSetsUsed_ = 0;
  struct Range {
    size_t first, count;
  };
  std::vector<Instance> frame_;  // every instance a pass draws, uploaded once
  std::vector<Range> shadowRanges_, ranges_;  // per batch, into frame_
  struct StackItem {
    int node;
    Mat4 m;
  };
  std::vector<StackItem> stack_;
  std::vector<WorldVertex> glowTris_;
  struct Glow {
    engine::Vec3 at, color;
    float radius;
  };
  std::vector<Glow> glows_;  // lit street lamps
  // Caches of the skinning joint lookups, by skinned renderer.
  std::unordered_map<const engine::MeshRenderer*, std::vector<int>> jointMaps_;
  float frustum_[6][4] = {};
  float fogEnd_ = 600;
  float pixelsPerUnit_ = 1;  // on screen, at one metre, for a size of one metre
  int drawCalls_ = 0, instances_ = 0;
};

}  // namespace desktop
