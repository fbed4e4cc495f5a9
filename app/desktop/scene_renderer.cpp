/*
 * Draws the loaded scenes with OpenGL: a shadow map, instanced opaque meshes, skinned meshes, the
 * sky, translucent meshes and lamp glows, if wanted into a smaller target that is stretched to the
 * window. A frame runs Begin, which picks the target and derives the camera's view, then
 * DrawMeshes and DrawWorldTriangles, then End. Within DrawMeshes, Collect sorts the parts into
 * batches_, skinned_ and blended_; their instances are packed into frame_ and uploaded once, and
 * the passes draw slices of that buffer. Construction, drawing and destruction need the GL context
 * to be current.
 */
#include "desktop/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_set>

#include "desktop/gl_program.h"
#include "desktop/scene_shaders.h"
#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/render/camera.h"

namespace desktop {

namespace {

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

engine::Vec3 V(engine::Color c) { return {c.r, c.g, c.b}; }
engine::Vec3 Mix(engine::Vec3 a, engine::Vec3 b, float t) { return a + (b - a) * t; }

Mat4 NodeTRS(const engine::ModelNode& n) { return Mat4::TRS(n.position, n.rotation, n.scale); }

// The longest of the three axis columns, which is how much a bounding sphere's radius can grow
// under a translation, rotation and scale. A scale of (1, 3, 2) gives 3. Squares are compared so
// that one root is enough.
float MaxScale(const Mat4& m) {
  float sx = m.m[0] * m.m[0] + m.m[1] * m.m[1] + m.m[2] * m.m[2];
  float sy = m.m[4] * m.m[4] + m.m[5] * m.m[5] + m.m[6] * m.m[6];
  float sz = m.m[8] * m.m[8] + m.m[9] * m.m[9] + m.m[10] * m.m[10];
  return std::sqrt(std::max({sx, sy, sz}));
}

// Uniform locations are looked up by name; the programs are few and the names fixed.
GLint U(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace

SceneRenderer::SceneRenderer() {
  // The lit and shadow sources are each built twice, the flag choosing the skinned variant.
  programs_.lit = LinkProgram(WithHeader(kSceneVertex, false).c_str(), WithHeader(kSceneFragment, false).c_str(), "lit");
  programs_.litSkinned =
      LinkProgram(WithHeader(kSceneVertex, true).c_str(), WithHeader(kSceneFragment, true).c_str(), "lit skinned");
  programs_.shadow =
      LinkProgram(WithHeader(kShadowVertex, false).c_str(), WithHeader(kShadowFragment, false).c_str(), "shadow");
  programs_.shadowSkinned = LinkProgram(WithHeader(kShadowVertex, true).c_str(),
                                        WithHeader(kShadowFragment, true).c_str(), "shadow skinned");
  programs_.sky = LinkProgram(WithHeader(kSkyVertex, false).c_str(), WithHeader(kSkyFragment, false).c_str(), "sky");
  flatProgram_ = LinkProgram(kFlatVertex, kFlatFragment, "flat");
  glGenBuffers(1, &instanceVbo_);
  // Meshes without per-vertex colours read this: white, their instance colour as it is.
  glVertexAttrib4f(11, 1, 1, 1, 1);

  glGenVertexArrays(1, &worldVao_);
  glBindVertexArray(worldVao_);
  glGenBuffers(1, &worldVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, worldVbo_);
  glEnableVertexAttribArray(0);
  // The vertex array remembers the buffer bound at this call, so DrawFlat can refill worldVbo_ and
  // draw without describing the layout again.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), (void*)offsetof(WorldVertex, x));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(WorldVertex), (void*)offsetof(WorldVertex, r));
  // Has no attributes: the core profile wants some vertex array bound even for the sky's draw,
  // which reads no vertex buffer.
  glGenVertexArrays(1, &skyVao_);
  glBindVertexArray(0);

  glGenTextures(1, &shadowTex_);
  setShadowMapSize(shadowSize_);
  // setShadowMapSize leaves no texture bound, so it is bound again for the parameters.
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Hardware comparison with linear filtering: four taps of soft edge for one lookup.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // With depth as the only attachment, colour drawing and reading must be switched off for the
  // framebuffer to count as complete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    engine::Log::Warning("No shadow map on this GL driver: drawing without shadows");
    shadows_ = shadowsSupported_ = false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// If Begin never made the offscreen target, its names are still 0, which the glDelete calls
// ignore.
SceneRenderer::~SceneRenderer() {
  glDeleteBuffers(1, &instanceVbo_);
  glDeleteVertexArrays(1, &worldVao_);
  glDeleteBuffers(1, &worldVbo_);
  glDeleteVertexArrays(1, &skyVao_);
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowTex_);
  glDeleteFramebuffers(1, &sceneFbo_);
  glDeleteTextures(1, &sceneColor_);
  glDeleteRenderbuffers(1, &sceneDepth_);
  for (GLuint p : {programs_.lit, programs_.litSkinned, programs_.shadow, programs_.shadowSkinned, programs_.sky,
                   flatProgram_})
    glDeleteProgram(p);
}

// Gives the same texture name new storage, so its attachment to shadowFbo_ stays. Requests are
// held to 512..4096: 8192 becomes 4096. PlaceShadowMap derives its texel size from the stored
// value.
void SceneRenderer::setShadowMapSize(int texels) {
  shadowSize_ = std::clamp(texels, 512, 4096);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void SceneRenderer::Sweep() {
  textures_.Sweep();
  meshes_.Sweep();
  batches_.clear();  // their primitives may be gone
  // Holds positions in batches_, so the two must be emptied together.
  batchIndex_.clear();
  jointMaps_.clear();  // renderers come and go with scenes; the lookup is cheap to redo
}

// Once Begin has found the offscreen target unusable this stays at 1, whatever is asked for. The
// new scale takes effect at the next Begin.
void SceneRenderer::setRenderScale(float s) {
  renderScale_ = offscreenSupported_ ? std::clamp(s, 0.5f, 1.0f) : 1.0f;
}

// Clears the target even without a camera or with an empty size, but then returns a view whose
// valid flag is unset, on which DrawMeshes and DrawWorldTriangles draw nothing.
CameraView SceneRenderer::Begin(const engine::Camera* camera, int width, int height) {
  drawCalls_ = instances_ = 0;
  CameraView v;
  windowW_ = width, windowH_ = height;
  sceneW_ = width, sceneH_ = height;
  scaled_ = false;
  if (renderScale_ < 1 && width > 1 && height > 1) {
    // A 1280 x 720 window at scale 0.75 is drawn at 960 x 540.
    int w = std::max(1, int(std::lround(float(width) * renderScale_)));
    int h = std::max(1, int(std::lround(float(height) * renderScale_)));
    // Storage is made anew only when the size changes; the GL names are made once and reused.
    if (w != targetW_ || h != targetH_) {
      if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenTextures(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
      }
      glBindTexture(GL_TEXTURE_2D, sceneColor_);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
      bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      if (!complete) {
        // Said once; the scene is drawn at the window's size from here on.
        engine::Log::Warning("No offscreen target on this GL driver: drawing at full resolution");
        renderScale_ = 1;
        offscreenSupported_ = false;
      }
      targetW_ = complete ? w : 0, targetH_ = complete ? h : 0;
    }
    // Asked again because a failed target has just set the scale back to 1. The frame then goes to
    // the window at its full size.
    if (renderScale_ < 1) {
      glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
      sceneW_ = w, sceneH_ = h;
      scaled_ = true;
    }
  }
  // DrawMeshes reads this viewport back, both to size things in pixels and to restore it after the
  // shadow pass.
  glViewport(0, 0, sceneW_, sceneH_);
  width = sceneW_, height = sceneH_;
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
  // These floors keep Perspective from dividing by zero: the far plane ends up at least 0.1 beyond
  // the near one, even if the camera has them equal or swapped.
  float nearZ = std::max(camera->nearClipPlane, 0.01f);
  float farZ = std::max(camera->farClipPlane, nearZ + 0.1f);
  float aspect = float(width) / float(height);
  // Half the view's height at distance 1. A 60 degree field of view gives 0.577, and at 16:9 tanX
  // is then 1.026.
  v.tanY = std::tan(camera->fieldOfView * engine::kDeg2Rad * 0.5f);
  v.tanX = v.tanY * aspect;
  v.viewProj = Mat4::Perspective(camera->fieldOfView, aspect, nearZ, farZ) * Mat4::View(v.eye, q);
  v.valid = true;
  return v;
}

// ------------------------------------------------------------------ collecting

void SceneRenderer::AddPrimitive(const GpuPrimitive& prim, const Mat4& world, engine::Color color,
                                 engine::Vec3 emission, GLuint texture, bool blend, int joints, const CameraView& view,
                                 bool castShadows) {
  if (!prim.vao) return;
  // Something flat (ground, road, a plane) shades nothing above it, and would fill the whole map.
  if (prim.flat) castShadows = false;
  Draw d{&prim, texture, {}, joints, 0};
  std::memcpy(d.instance.model, world.m, sizeof world.m);
  d.instance.color[0] = color.r, d.instance.color[1] = color.g, d.instance.color[2] = color.b;
  d.instance.color[3] = color.a;
  d.instance.emission[0] = emission.x, d.instance.emission[1] = emission.y, d.instance.emission[2] = emission.z;
  d.instance.emission[3] = castShadows ? 1 : 0;  // not read by the shaders: the shadow pass's filter
  engine::Vec3 c = world.TransformPoint(prim.centre);
  // Distance along the view direction, not from the eye. Only the sorting of blended_ uses it.
  d.depth = engine::Dot(c - view.eye, view.forward);
  // Blending is asked first, so a translucent skinned part goes to blended_ and is sorted with the
  // others. An opaque skinned part is drawn singly, as it needs its own joint matrices; the rest
  // share instanced draws.
  if (blend) {
    blended_.push_back(d);
  } else if (joints >= 0) {
    skinned_.push_back(d);
  } else {
    // One batch per primitive and texture. Colour and emission travel with the instance, so
    // differing tints do not split a batch.
    uint64_t key = (uint64_t(reinterpret_cast<uintptr_t>(&prim)) << 20) ^ texture;
    auto [it, fresh] = batchIndex_.emplace(key, batches_.size());
    if (fresh) batches_.push_back({&prim, texture, {}});
    // A primitive freed and another made at its address: the key is the same, the batch must follow.
    batches_[it->second].prim = &prim;
    batches_[it->second].instances.push_back(d.instance);
  }
}

void SceneRenderer::AddModelNode(const engine::MeshRenderer& r, const Mat4& world, int start, const CameraView& view,
                                 const engine::Animator* animator, const engine::GameObject& go) {
  // Walks the nodes below start with an explicit stack; each item carries a node and its finished
  // world matrix. The stack is a member, so its storage is reused from call to call.
  const engine::Model& model = *r.model;
  // Named node: placed at the object, its own rest transform left out. Whole model: from its roots.
  std::vector<StackItem>& stack = stack_;
  stack.clear();
  stack.push_back({start, r.nodeIndex() == start ? world : world * NodeTRS(model.nodes[size_t(start)])});
  while (!stack.empty()) {
    StackItem it = stack.back();
    stack.pop_back();
    const engine::ModelNode& n = model.nodes[size_t(it.node)];
    // A hidden node takes its whole subtree with it, because its children are not pushed. The
    // start node is drawn even if its name is in the list.
    if (!r.hiddenNodes.empty() && it.node != start &&
        std::find(r.hiddenNodes.begin(), r.hiddenNodes.end(), n.name) != r.hiddenNodes.end())
      continue;
    // Pushed before the mesh checks below, so a node without a mesh, or with one that cannot be
    // drawn, still passes its place on to its children.
    for (int c : n.children) stack.push_back({c, it.m * NodeTRS(model.nodes[size_t(c)])});
    if (n.mesh < 0) continue;
    const std::vector<GpuPrimitive>* prims = meshes_.Mesh(r.model, n.mesh);
    if (!prims) continue;

    Mat4 at = it.m;
    int joints = -1;
    if (n.skin >= 0) {
      const engine::ModelSkin& skin = model.skins[size_t(n.skin)];
      // A skin with too many joints is left out whole rather than drawn with part of its matrices.
      if (int(skin.joints.size()) > kMaxJoints) continue;
      // The sets are kept between frames and handed out again from the start once Collect resets
      // jointSetsUsed_. Parts of one node share the set taken here.
      if (jointSetsUsed_ == jointSets_.size()) jointSets_.emplace_back();
      std::vector<engine::Matrix4>& set = jointSets_[jointSetsUsed_++];
      if (animator && !animator->pose().empty()) {
        // The pose is relative to the animator's object; the mesh node's own place does not count.
        const engine::Transform& t = animator->transform();
        at = Mat4::TRS(t.position(), t.rotation(), t.lossyScale());
        engine::SkinMatrices(animator->pose(), model, n.skin, jointMaps_[&r], set);
      } else {
        const engine::Transform& t = go.transform();
        // No pose: the mesh stands in its rest pose at the renderer's own object, and the node's
        // matrix is again left out since the joint matrices already lead to model space.
        at = Mat4::TRS(t.position(), t.rotation(), t.lossyScale());
        set.resize(skin.joints.size());
        // The inverse bind matrix takes a vertex into the joint's space and the node matrix brings
        // it back to model space. A joint that stands where it was bound gives the identity.
        for (size_t j = 0; j < skin.joints.size(); ++j) set[j] = model.NodeMatrix(skin.joints[j]) * skin.inverseBind[j];
      }
      joints = int(jointSetsUsed_) - 1;
    }
    const engine::ModelMesh& mesh = model.meshes[size_t(n.mesh)];
    // The plain parts in one draw, unless the renderer's material recolours one of them.
    const MergedMesh* merged = meshes_.Merged(r.model, n.mesh);
    // An empty slot means the material applies to every part, and a named one matters only if the
    // merged mesh contains it. In both cases the parts must be drawn one by one to take the new
    // colour.
    if (merged && r.material &&
        (r.materialSlot.empty() ||
         std::find(merged->materials.begin(), merged->materials.end(), r.materialSlot) != merged->materials.end()))
      merged = nullptr;
    if (merged) AddPrimitive(merged->prim, at, {1, 1, 1, 1}, {}, textures_.white(), false, joints, view, r.castShadows);
    // GPU and model primitives are paired by index, so the loop ends with the shorter list. Those
    // the merged draw covers are skipped, or they would be drawn twice.
    for (size_t p = 0; p < prims->size() && p < mesh.primitives.size(); ++p) {
      if (merged && merged->covers[p]) continue;
      int mi = mesh.primitives[p].material;
      const engine::ModelMaterial* mm = mi >= 0 ? &model.materials[size_t(mi)] : nullptr;
      engine::Color color = mm ? mm->baseColor : engine::Color{1, 1, 1, 1};
      GLuint tex = textures_.white();
      if (mm && mm->baseColorTexture >= 0) tex = textures_.Get(r.model->DecodeTexture(mm->baseColorTexture));
      engine::Vec3 emission = mm ? V(mm->emissive) : engine::Vec3{};
      // Street lamps light up as the sun goes down; other lamps are lit whenever they are drawn.
      if (mm && mm->name == "LampLight") {
        emission = emission * light_.night;
        // In daylight no disc is collected. The glow's radius is the part's bounding radius in
        // world units, which DrawGlows then enlarges.
        if (light_.night > 0.1f) {
          const GpuPrimitive& g = (*prims)[p];
          glows_.push_back({at.TransformPoint(g.centre), emission, g.radius * MaxScale(at)});
        }
      }
      bool blend = mm && mm->blend;
      // The renderer's material replaces the colour, and the texture if it has one with pixels.
      // Emission stays the model's, and a part marked as blended stays so even under an opaque
      // colour.
      if (r.material && (r.materialSlot.empty() || (mm && mm->name == r.materialSlot))) {
        color = r.material->color;
        if (r.material->mainTexture && !r.material->mainTexture->rgba.empty())
          tex = textures_.Get(r.material->mainTexture);
        blend = blend || color.a < 0.999f;
      }
      // An alpha below 0.999 also makes a part translucent when its material is not marked as
      // blended, as with a base colour of alpha 0.5.
      AddPrimitive((*prims)[p], at, color, emission, tex, blend || color.a < 0.999f, joints, view, r.castShadows);
    }
  }
}

// Three cases: without a model the primitive shape is drawn, with a node name only that node and
// what hangs below it, otherwise the model from every root. The animator is looked for up the
// hierarchy, and only for skinned models.
void SceneRenderer::AddRenderer(const engine::GameObject& go, const engine::MeshRenderer& r, const CameraView& view) {
  const engine::Transform& t = go.transform();
  Mat4 world = Mat4::TRS(t.position(), t.rotation(), t.lossyScale());
  if (!r.model) {
    if (r.mesh == engine::PrimitiveMesh::None) return;
    engine::Color c = r.material ? r.material->color : engine::Color{};
    GLuint tex = textures_.Get(r.material ? r.material->mainTexture : nullptr);
    AddPrimitive(meshes_.Primitive(r.mesh), world, c, {}, tex, c.a < 0.999f, -1, view, r.castShadows);
    return;
  }
  const engine::Animator* animator = r.model->skinned() ? go.GetComponentInParent<engine::Animator>() : nullptr;
  if (!r.node.empty()) {
    int n = r.nodeIndex();
    if (n < 0) {
      // Shared by all renderers and kept while the program runs, so a missing node is reported
      // once per model and name instead of every frame.
      static std::unordered_set<std::string> warned;
      if (warned.insert(r.model->path + "#" + r.node).second)
        engine::Log::Warning(r.model->path + " has no node \"" + r.node + "\" (drawn by " + go.name() + ")");
      return;
    }
    AddModelNode(r, world, n, view, animator, go);
    return;
  }
  for (int root : r.model->roots) AddModelNode(r, world, root, view, animator, go);
}

void SceneRenderer::Collect(const engine::SceneManager& scenes, const engine::Camera& camera, const CameraView& view) {
  // Only the instances go; the batches and their places in batchIndex_ stay for the next frame. A
  // batch that gets nothing this time has an empty range and is skipped when drawing.
  for (Batch& b : batches_) b.instances.clear();
  skinned_.clear();
  blended_.clear();
  jointSetsUsed_ = 0;
  glows_.clear();
  light_ = Lighting{};
  bool haveSun = false;
  for (engine::Scene* s : scenes.loadedScenes())
    for (const auto& go : s->objects()) {
      if (!go->activeInHierarchy()) continue;
      auto* l = go->GetComponent<engine::Light>();
      if (!l || !l->enabled()) continue;
      engine::Vec3 c = V(l->color) * l->intensity;
      engine::Vec3 dir = go->transform().forward().Normalized();
      // The first enabled light met becomes the sun and the next three the fills; further ones are
      // ignored. The order of scenes and objects therefore decides which light casts the shadows.
      if (!haveSun) {
        light_.sunDir = dir, light_.sunColor = c, haveSun = true;
      } else if (light_.fills.size() < 3) {
        light_.fills.push_back({dir, c});
      }
    }

  // The sky follows the camera's background colour (its zenith) and the sun: a low sun warms the horizon.
  engine::Vec3 zenith = V(camera.backgroundColor);
  // sunDir points the way the light travels, so its negated y is the sine of the sun's height: 1
  // overhead, 0 at the horizon, negative below it.
  float elevation = std::clamp(-light_.sunDir.y, -1.0f, 1.0f);
  // 1 with the sun at the horizon or below, 0 from an elevation of 0.4 (about 24 degrees), and 0.5
  // at 0.2. It sets how far the horizon colour moves towards the sun's tint, up to 70 percent.
  float low = 1 - std::clamp(elevation * 2.5f, 0.0f, 1.0f);
  // Dividing by the brightest channel leaves only the hue: (2, 1.5, 1) becomes (1, 0.75, 0.5). The
  // floor avoids dividing by zero when the sun is black.
  float sunLevel = std::max({light_.sunColor.x, light_.sunColor.y, light_.sunColor.z, 0.001f});
  engine::Vec3 sunTint = light_.sunColor / sunLevel;
  light_.zenith = zenith;
  light_.horizon = Mix(Mix(zenith, {1, 1, 1}, 0.45f), engine::Scale(sunTint, Mix(zenith, {1, 1, 1}, 0.6f)), low * 0.7f);
  light_.ground = light_.horizon * 0.78f;
  light_.skyLight = Mix(zenith, light_.horizon, 0.5f) * 0.8f;
  light_.groundLight = light_.horizon * 0.47f;
  // Full night from the horizon down, none from an elevation of 0.2 (about 12 degrees), and 0.5 at
  // 0.1.
  light_.night = std::clamp(1 - elevation * 5, 0.0f, 1.0f);

  // A second pass over the objects, because AddModelNode reads light_.night for the lamps and
  // needs the sun settled first.
  for (engine::Scene* s : scenes.loadedScenes())
    for (const auto& go : s->objects()) {
      // The camera's mask applies to meshes only; a light on a masked layer still counted above.
      if (!go->activeInHierarchy() || !camera.cullingMask.Contains(go->layer())) continue;
      for (engine::MeshRenderer* r : go->GetComponents<engine::MeshRenderer>())
        if (r->enabled()) AddRenderer(*go, *r, view);
    }
}

// ------------------------------------------------------------------ drawing

void SceneRenderer::DrawSky(const engine::Camera& camera, const CameraView& view) {
  GLuint p = programs_.sky;
  glUseProgram(p);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);  // at the far plane: only where nothing was drawn
  glDepthMask(GL_FALSE);
  glUniform3f(U(p, "uForward"), view.forward.x, view.forward.y, view.forward.z);
  glUniform3f(U(p, "uRight"), view.right.x, view.right.y, view.right.z);
  glUniform3f(U(p, "uUp"), view.up.x, view.up.y, view.up.z);
  glUniform2f(U(p, "uTan"), view.tanX, view.tanY);
  glUniform3f(U(p, "uZenith"), light_.zenith.x, light_.zenith.y, light_.zenith.z);
  glUniform3f(U(p, "uHorizon"), light_.horizon.x, light_.horizon.y, light_.horizon.z);
  glUniform3f(U(p, "uGround"), light_.ground.x, light_.ground.y, light_.ground.z);
  glUniform3f(U(p, "uSunDir"), light_.sunDir.x, light_.sunDir.y, light_.sunDir.z);
  glUniform3f(U(p, "uSunColor"), light_.sunColor.x, light_.sunColor.y, light_.sunColor.z);
  glBindVertexArray(skyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++drawCalls_;
  // DrawMeshes does not set the depth function itself, so GL_LEQUAL left here would carry over
  // into the later passes and the next frame.
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

// Fits an orthographic box along the sun's direction around the area ahead of the camera, then
// appends each batch's casters to frame_. It needs the batches and the sun from Collect, and must
// run before the upload. On an early return shadowValid_ stays false, so nothing is drawn into the
// map and the lit shader is told not to use it.
void SceneRenderer::PlaceShadowMap(const CameraView& view, float farZ) {
  shadowValid_ = false;
  shadowRanges_.assign(batches_.size(), Range{0, 0});
  // The cut-off lies slightly above the horizon: a sun lower than about 3 degrees casts nothing
  // either.
  if (!shadows_ || light_.sunDir.y > -0.05f) return;  // a sun at or below the horizon casts nothing
  // A square around what the camera sees nearby: far shadows are not worth their texels.
  const float radius = 32, depth = 160;
  // The centre is moved ahead of the eye so that less of the map is spent behind the camera: by
  // 25.6 units with a far plane at 600, by 18 with one at 60.
  engine::Vec3 focus = view.eye + view.forward * std::min(radius * 0.8f, farZ * 0.3f);
  engine::Vec3 d = light_.sunDir.Normalized();
  // The up hint must not be parallel to the direction, so a sun almost straight overhead uses
  // forward instead.
  engine::Vec3 upHint = std::fabs(d.y) > 0.99f ? engine::Vec3::Forward() : engine::Vec3::Up();
  engine::Quat q = engine::Quat::LookRotation(d, upHint);
  Mat4 lightView = Mat4::View({0, 0, 0}, q);
  engine::Vec3 c = lightView.TransformPoint(focus);
  // Whole texels only, so the shadows do not crawl as the camera moves.
  float texel = 2 * radius / float(shadowSize_);
  // With a 2048 map a texel is 64 / 2048 = 0.03125 units, so 10.05 becomes 10.03125. The snapping
  // is done in the light's axes, where the map's texels lie.
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  Mat4 ortho;
  // Maps 32 units to either side of the centre, and 160 before and behind it along the light, to
  // -1..1.
  ortho.at(0, 0) = 1 / radius, ortho.at(0, 3) = -c.x / radius;
  ortho.at(1, 1) = 1 / radius, ortho.at(1, 3) = -c.y / radius;
  ortho.at(2, 2) = 1 / depth, ortho.at(2, 3) = -c.z / depth;
  lightViewProj_ = ortho * lightView;
  // Moves -1..1 to 0..1 on all three axes, which is the range of texture coordinates and of the
  // stored depth.
  Mat4 bias;
  bias.at(0, 0) = bias.at(1, 1) = bias.at(2, 2) = 0.5f;
  bias.at(0, 3) = bias.at(1, 3) = bias.at(2, 3) = 0.5f;
  shadowMatrix_ = bias * lightViewProj_;

  // Tests the bounding sphere against the sides of the box. Dividing by the box's half width
  // brings the radius to the same units as w: a sphere of radius 3.2 adds a margin of 0.1. Depth
  // along the light is not tested.
  auto inBox = [&](const Instance& i, const GpuPrimitive& p) {
    Mat4 m;
    std::memcpy(m.m, i.model, sizeof m.m);
    engine::Vec3 w = lightViewProj_.TransformPoint(m.TransformPoint(p.centre));
    float r = p.radius * MaxScale(m) / radius;
    return std::fabs(w.x) < 1 + r && std::fabs(w.y) < 1 + r;
  };
  for (size_t k = 0; k < batches_.size(); ++k) {
    const Batch& b = batches_[k];
    // Casters are chosen by the light's box and not by the camera's view, since something out of
    // sight can still throw its shadow into it. They therefore get a range of their own, separate
    // from ranges_.
    shadowRanges_[k].first = frame_.size();
    for (const Instance& i : b.instances)
      if (i.emission[3] > 0 && inBox(i, *b.prim)) frame_.push_back(i);
    shadowRanges_[k].count = frame_.size() - shadowRanges_[k].first;
  }
  shadowValid_ = true;
}

// Draws from the uploaded instance buffer, so UploadFrameInstances has to come first. Only batches
// and skinned draws are visited: translucent parts cast no shadow.
void SceneRenderer::DrawShadowMap() {
  if (!shadowValid_) return;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the light, so that lit surfaces do not shade themselves
  // through rounding.
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(programs_.shadow);
  glUniformMatrix4fv(U(programs_.shadow, "uLightViewProj"), 1, GL_FALSE, lightViewProj_.m);
  for (size_t k = 0; k < batches_.size(); ++k)
    DrawInstances(*batches_[k].prim, shadowRanges_[k].first, shadowRanges_[k].count);
  glUseProgram(programs_.shadowSkinned);
  glUniformMatrix4fv(U(programs_.shadowSkinned, "uLightViewProj"), 1, GL_FALSE, lightViewProj_.m);
  GLint jointsLoc = U(programs_.shadowSkinned, "uJoints");
  // One draw per part, as the joint matrices are uniforms. The slot was assigned when DrawMeshes
  // packed frame_.
  for (const Draw& d : skinned_) {
    if (d.instance.emission[3] <= 0) continue;
    const auto& set = jointSets_[size_t(d.joints)];
    glUniformMatrix4fv(jointsLoc, GLsizei(set.size()), GL_FALSE, set[0].m);
    DrawInstances(*d.prim, d.slot, 1);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  // Returns to the target Begin chose. The viewport is left at the map's size for DrawMeshes to
  // restore.
  glBindFramebuffer(GL_FRAMEBUFFER, scaled_ ? sceneFbo_ : 0);
}

// Uniforms belong to a program, so the lit and the skinned program each need this call every
// frame. It also leaves the program in use, which the callers' own glUniform calls rely on.
void SceneRenderer::SetLitUniforms(GLuint p, const CameraView& view, const engine::Camera& camera) {
  glUseProgram(p);
  glUniformMatrix4fv(U(p, "uViewProj"), 1, GL_FALSE, view.viewProj.m);
  glUniformMatrix4fv(U(p, "uShadowMatrix"), 1, GL_FALSE, shadowMatrix_.m);
  glUniform1i(U(p, "uShadows"), shadowValid_ ? 1 : 0);
  glUniform3f(U(p, "uEye"), view.eye.x, view.eye.y, view.eye.z);
  glUniform3f(U(p, "uSkyLight"), light_.skyLight.x, light_.skyLight.y, light_.skyLight.z);
  glUniform3f(U(p, "uGroundLight"), light_.groundLight.x, light_.groundLight.y, light_.groundLight.z);
  glUniform3f(U(p, "uSunDir"), light_.sunDir.x, light_.sunDir.y, light_.sunDir.z);
  glUniform3f(U(p, "uSunColor"), light_.sunColor.x, light_.sunColor.y, light_.sunColor.z);
  glUniform1i(U(p, "uFillCount"), GLint(light_.fills.size()));
  for (size_t i = 0; i < light_.fills.size(); ++i) {
    std::string dir = "uFillDir[" + std::to_string(i) + "]", col = "uFillColor[" + std::to_string(i) + "]";
    auto [fd, fc] = light_.fills[i];
    glUniform3f(U(p, dir.c_str()), fd.x, fd.y, fd.z);
    glUniform3f(U(p, col.c_str()), fc.x, fc.y, fc.z);
  }
  glUniform3f(U(p, "uFogColor"), light_.horizon.x, light_.horizon.y, light_.horizon.z);
  // Haze over the far half of the view distance hides the far plane's hard edge.
  float farZ = std::max(camera.farClipPlane, 1.0f);
  // Start and end of the haze: 250 and 600 for a far plane at 1000, 150 and 300 for one at 300.
  // The end must match fogEnd_ in DrawMeshes, or things would be culled while still visible
  // through the haze.
  glUniform2f(U(p, "uFog"), std::min(farZ * 0.5f, 250.0f), std::min(farZ, 600.0f));
  // Texture unit 0 holds the mesh's texture and unit 1 the shadow map, as DrawMeshes binds them.
  glUniform1i(U(p, "uTex"), 0);
  glUniform1i(U(p, "uShadowMap"), 1);
}

// Replaces the whole buffer, so every slot and range taken from frame_ must be settled by now;
// anything added later would not reach the GPU.
void SceneRenderer::UploadFrameInstances() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(frame_.size() * sizeof(Instance)), frame_.data(), GL_STREAM_DRAW);
}

// Draws n instances starting at first. Core 3.3 has no draw call with a base instance, so the
// attributes are pointed at the byte offset of the first one instead. The model matrix takes four
// attributes, 5 to 8, one per column.
void SceneRenderer::DrawInstances(const GpuPrimitive& prim, size_t first, size_t n) {
  if (!prim.vao || n == 0) return;
  glBindVertexArray(prim.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t base = first * sizeof(Instance);
  for (int c = 0; c < 4; ++c)
    glVertexAttribPointer(GLuint(5 + c), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          (void*)(base + offsetof(Instance, model) + size_t(c) * 4 * sizeof(float)));
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, color)));
  glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), (void*)(base + offsetof(Instance, emission)));
  glDrawElementsInstanced(GL_TRIANGLES, prim.count, GL_UNSIGNED_INT, nullptr, GLsizei(n));
  ++drawCalls_;
  instances_ += int(n);
}

// Tests the part's bounding sphere, its radius multiplied by slack, against the frustum, the end
// of the fog and the smallest size worth drawing. It reads frustum_, fogEnd_ and pixelsPerUnit_,
// which DrawMeshes sets for the frame. The plane normals have unit length, so the sum is a
// distance that can be compared with the radius.
bool SceneRenderer::Visible(const Instance& inst, const GpuPrimitive& p, float slack, const CameraView& view) const {
  Mat4 w;
  std::memcpy(w.m, inst.model, sizeof w.m);
  engine::Vec3 c = w.TransformPoint(p.centre);
  float r = p.radius * MaxScale(w) * slack;
  for (auto& pl : frustum_)
    if (pl[0] * c.x + pl[1] * c.y + pl[2] * c.z + pl[3] < -r) return false;
  // Past the end of the fog a thing is the horizon's colour, which the sky behind it already is.
  float d = engine::Distance(c, view.eye) - r;
  // d is measured to the near side of the sphere. It is zero or less when the eye is inside, and
  // then the size test below lets the part through without comparing.
  if (d > fogEnd_) return false;
  // Under a pixel and a half across: it would only sparkle.
  return d <= 0 || r * pixelsPerUnit_ > 0.75f * d;
}

// Everything instanced goes through frame_: first the shadow casters, then the visible instances
// of each batch, then the skinned and the blended parts. The ranges and slots are positions in it,
// so the packing must be complete before the single upload and all drawing comes after.
void SceneRenderer::DrawMeshes(const engine::SceneManager& scenes, const engine::Camera& camera,
                               const CameraView& view) {
  if (!view.valid) return;
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  // Frustum planes (from the rows of the view-projection) for culling by bounding sphere.
  const Mat4& m = view.viewProj;
  for (int i = 0; i < 6; ++i) {
    int row = i / 2;
    float sign = (i % 2) ? -1.0f : 1.0f;
    // The bottom row of the matrix plus or minus one of the others: i = 0 gives w + x >= 0 (left),
    // i = 1 gives w - x >= 0 (right), and so on for y and z.
    for (int c = 0; c < 4; ++c) frustum_[i][c] = m.at(3, c) + sign * m.at(row, c);
    float len =
        std::sqrt(frustum_[i][0] * frustum_[i][0] + frustum_[i][1] * frustum_[i][1] + frustum_[i][2] * frustum_[i][2]);
    // Scaled to a unit normal so that Visible gets distances in world units.
    for (int c = 0; c < 4; ++c) frustum_[i][c] /= std::max(len, 1e-6f);
  }
  const float farZ = std::max(camera.farClipPlane, 1.0f);
  fogEnd_ = std::min(farZ, 600.0f);
  // How many pixels one unit covers at distance 1. With 1080 rows and a 60 degree view it is about
  // 935, so Visible drops a sphere of radius 0.1 once its near side is some 125 units away.
  pixelsPerUnit_ = float(std::max(viewport[3], 1)) / (2 * std::max(view.tanY, 1e-3f));

  Collect(scenes, camera, view);
  // Must come before PlaceShadowMap, which already appends its casters.
  frame_.clear();
  PlaceShadowMap(view, farZ);

  // Near things first, so hidden fragments fail the depth test before shading.
  ranges_.assign(batches_.size(), Range{0, 0});
  // Uses the instance's origin (the matrix's translation), not the centre of its bounds. That is
  // enough here, as the order of opaque things affects only the cost.
  auto depthOf = [&](const Instance& i) {
    return (i.model[12] - view.eye.x) * view.forward.x + (i.model[13] - view.eye.y) * view.forward.y +
           (i.model[14] - view.eye.z) * view.forward.z;
  };
  for (size_t k = 0; k < batches_.size(); ++k) {
    const Batch& b = batches_[k];
    size_t first = frame_.size();
    for (const Instance& i : b.instances)
      if (Visible(i, *b.prim, 1, view)) frame_.push_back(i);
    // Sorts only the part just added. The casters and earlier batches in front of it already have
    // their ranges.
    std::sort(frame_.begin() + std::ptrdiff_t(first), frame_.end(),
              [&](const Instance& x, const Instance& y) { return depthOf(x) < depthOf(y); });
    ranges_[k] = {first, frame_.size() - first};
  }
  for (Draw& d : skinned_) {
    // Added without a visibility test, because the shadow pass also draws skinned parts outside
    // the view. The lit pass tests them just before drawing.
    d.slot = frame_.size();
    frame_.push_back(d.instance);
  }
  // Farthest first, since each translucent part is mixed with the colour already behind it.
  std::sort(blended_.begin(), blended_.end(), [](const Draw& a, const Draw& b) { return a.depth > b.depth; });
  for (Draw& d : blended_) {
    d.slot = frame_.size();
    frame_.push_back(d.instance);
  }
  UploadFrameInstances();

  DrawShadowMap();
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);

  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // Both sides of a triangle are drawn, so open shapes such as the plane and the quad show from
  // behind too.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  // Back to unit 0, where the texture calls below have to land.
  glActiveTexture(GL_TEXTURE0);

  SetLitUniforms(programs_.lit, view, camera);
  GLint texturedLoc = U(programs_.lit, "uTextured");
  // Zero stands for nothing bound yet. Batches that follow each other with the same texture skip
  // the bind and the uTextured switch, which depends on nothing else.
  GLuint boundTexture = 0;
  for (size_t k = 0; k < batches_.size(); ++k) {
    if (ranges_[k].count == 0) continue;
    const Batch& b = batches_[k];
    if (b.texture != boundTexture) {
      glBindTexture(GL_TEXTURE_2D, b.texture);
      glUniform1i(texturedLoc, b.texture != textures_.white());
      boundTexture = b.texture;
    }
    DrawInstances(*b.prim, ranges_[k].first, ranges_[k].count);
  }

  if (!skinned_.empty()) {
    GLuint p = programs_.litSkinned;
    SetLitUniforms(p, view, camera);
    GLint tl = U(p, "uTextured"), jl = U(p, "uJoints");
    for (const Draw& d : skinned_) {
      // Poses bend the mesh beyond its rest bounds: allow for it.
      if (!Visible(d.instance, *d.prim, 1.6f, view)) continue;
      const auto& set = jointSets_[size_t(d.joints)];
      glUniformMatrix4fv(jl, GLsizei(set.size()), GL_FALSE, set[0].m);
      glBindTexture(GL_TEXTURE_2D, d.texture);
      glUniform1i(tl, d.texture != textures_.white());
      DrawInstances(*d.prim, d.slot, 1);
    }
  }

  // The sky after the opaque meshes: only the pixels they left get its shading.
  if (camera.clearFlags == engine::CameraClearFlags::Skybox) DrawSky(camera, view);

  if (!blended_.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so opaque things still hide these. Without depth writes a
    // translucent part cannot block another one or the glows drawn later.
    glDepthMask(GL_FALSE);
    GLuint current = 0;
    for (const Draw& d : blended_) {
      if (!Visible(d.instance, *d.prim, d.joints >= 0 ? 1.6f : 1, view)) continue;
      GLuint p = d.joints >= 0 ? programs_.litSkinned : programs_.lit;
      // The depth order mixes skinned and plain parts, so the program may change back and forth;
      // its uniforms are set again at each change.
      if (p != current) SetLitUniforms(p, view, camera), current = p;
      if (d.joints >= 0) {
        const auto& set = jointSets_[size_t(d.joints)];
        glUniformMatrix4fv(U(p, "uJoints"), GLsizei(set.size()), GL_FALSE, set[0].m);
      }
      glBindTexture(GL_TEXTURE_2D, d.texture);
      glUniform1i(U(p, "uTextured"), d.texture != textures_.white());
      DrawInstances(*d.prim, d.slot, 1);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  DrawGlows(view);
  glBindVertexArray(0);
}

// World-space triangles in one streamed draw, with whatever depth and blend state is set.
void SceneRenderer::DrawFlat(const std::vector<WorldVertex>& tris, const CameraView& view) {
  glUseProgram(flatProgram_);
  glUniformMatrix4fv(U(flatProgram_, "uViewProj"), 1, GL_FALSE, view.viewProj.m);
  glBindVertexArray(worldVao_);
  glBindBuffer(GL_ARRAY_BUFFER, worldVbo_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(tris.size() * sizeof(WorldVertex)), tris.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(tris.size()));
  ++drawCalls_;
}

void SceneRenderer::DrawGlows(const CameraView& view) {
  if (glows_.empty()) return;
  // A soft disc facing the camera around each lit lamp, added to what is behind it.
  std::vector<WorldVertex>& tris = glowTris_;
  tris.clear();
  const int kSides = 12;
  for (const Glow& g : glows_) {
    // The disc grows with nightfall: a lamp of radius 0.2 gives 1.2 in full night and 0.6 at half.
    // The minimum of 0.8 applies before that scaling, so small lamps fade in as well.
    float size = std::max(g.radius * 6, 0.8f) * light_.night;
    // Moved a little towards the camera so that the lamp's own body does not cut into the disc.
    engine::Vec3 c = g.at - view.forward * 0.3f;
    for (int i = 0; i < kSides; ++i) {
      float a0 = float(i) / kSides * 6.2831853f, a1 = float(i + 1) / kSides * 6.2831853f;
      engine::Vec3 p0 = c + (view.right * std::cos(a0) + view.up * std::sin(a0)) * size;
      engine::Vec3 p1 = c + (view.right * std::cos(a1) + view.up * std::sin(a1)) * size;
      // Twelve triangles fan out from the centre; the alpha runs from 0.55 there to 0 at the rim,
      // and interpolation makes the soft edge.
      tris.push_back({c.x, c.y, c.z, g.color.x, g.color.y, g.color.z, 0.55f});
      tris.push_back({p0.x, p0.y, p0.z, g.color.x, g.color.y, g.color.z, 0});
      tris.push_back({p1.x, p1.y, p1.z, g.color.x, g.color.y, g.color.z, 0});
    }
  }
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Adding light gives the same result in any order, so unlike blended_ the glows need no sorting.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  DrawFlat(tris, view);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
}

// Does nothing when Begin drew straight to the window. Otherwise only colour is copied, so
// whatever needs the scene's depth, such as DrawWorldTriangles, has to be drawn before this call.
void SceneRenderer::End() {
  if (!scaled_) return;
  // Stretched with filtering: a lower render scale reads soft, not blocky.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, windowW_, windowH_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, windowW_, windowH_);
  // A second call before the next Begin then has no effect.
  scaled_ = false;
}

// Tested against the scene's depth without writing to it, so the triangles belong between
// DrawMeshes and End. The state set here is put back afterwards.
void SceneRenderer::DrawWorldTriangles(const std::vector<WorldVertex>& tris, const CameraView& view) {
  if (!view.valid || tris.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Lines lie on the road: pull them towards the camera so they do not flicker into it.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -4);
  DrawFlat(tris, view);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace desktop
