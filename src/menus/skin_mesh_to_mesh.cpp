/*
 * Bakes a model's current pose into plain vertices and hands them to a newly created object.
 * Convert picks the pose and the transform that owns it, BakePose flattens the meshes into that
 * owner's space, and Convert then carries the vertices through world space into this behaviour's
 * space. The work is done on a copy of the model, so the source character keeps its own geometry.
 */
#include "menus/skin_mesh_to_mesh.h"

#include "platform/animation/animator.h"
#include "platform/assets/model.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/render/mesh_renderer.h"

RK_REGISTER(SkinMeshToMesh)

void SkinMeshToMesh::Describe(engine::TypeBuilder<SkinMeshToMesh>& b) {
  b.Field("skinmesh", &SkinMeshToMesh::skinmesh).Field("mesh", &SkinMeshToMesh::mesh).Field("meshfilter", &SkinMeshToMesh::meshfilter);
  b.Op("Convert", &SkinMeshToMesh::Convert);
}

namespace {

using engine::Matrix4;
using engine::Vec3;

// Every mesh of `model` as posed (skinned meshes through their joints), in
// the space of the pose's owner, as one mesh without a skin.
engine::ModelMesh BakePose(engine::Model& model, const engine::SkeletonPose& pose) {
  engine::ModelMesh out;
  out.name = "SkinMeshToMesh";
  // Pose matrices are looked up by node index, so they can place these nodes only when the pose
  // belongs to this very model; otherwise the model's own node matrices are used.
  bool ownPose = !pose.empty() && pose.model().get() == &model;
  std::vector<int> jointToBone;
  std::vector<Matrix4> joints;
  for (size_t n = 0; n < model.nodes.size(); ++n) {
    const engine::ModelNode& node = model.nodes[n];
    if (node.mesh < 0) continue;
    // Without a pose a skinned mesh is handled like a rigid one and placed by its node.
    bool skinned = node.skin >= 0 && !pose.empty();
    if (skinned) {
      jointToBone.clear();
      engine::SkinMatrices(pose, model, node.skin, jointToBone, joints);
    }
    Matrix4 place = ownPose ? pose.ModelMatrix(static_cast<int>(n)) : model.NodeMatrix(static_cast<int>(n));
    for (const engine::ModelPrimitive& p : model.meshes[size_t(node.mesh)].primitives) {
      engine::ModelPrimitive q = p;
      // The copied primitive still carries the bounds of its unposed vertices, so they are rebuilt
      // from the new positions below.
      q.bounds = {};
      for (engine::ModelVertex& v : q.vertices) {
        Vec3 pos{v.px, v.py, v.pz}, nor{v.nx, v.ny, v.nz};
        Vec3 pp, nn;
        if (skinned) {
          for (int k = 0; k < 4; ++k) {
            // Unused influences and joint indices beyond the matrix list are skipped. With weights
            // 0.75 and 0.25, a vertex its two joints would put at x = 4 and x = 8 lands at 3 + 2 =
            // 5.
            if (v.weights[k] <= 0 || v.joints[k] >= joints.size()) continue;
            pp += joints[v.joints[k]].TransformPoint(pos) * v.weights[k];
            nn += joints[v.joints[k]].TransformVector(nor) * v.weights[k];
          }
        } else {
          pp = place.TransformPoint(pos);
          nn = place.TransformVector(nor);
        }
        // A weighted sum of differently turned normals comes out shorter than one, and a node's
        // scale changes the length too.
        nn = nn.Normalized();
        v.px = pp.x, v.py = pp.y, v.pz = pp.z;
        v.nx = nn.x, v.ny = nn.y, v.nz = nn.z;
        for (int k = 0; k < 4; ++k) v.joints[k] = 0, v.weights[k] = 0;
        q.bounds.Add(pp);
      }
      out.bounds.Add(q.bounds);
      out.primitives.push_back(std::move(q));
    }
  }
  return out;
}

}  // namespace

void SkinMeshToMesh::Convert() {
  engine::MeshRenderer& src = *skinmesh;
  std::shared_ptr<engine::Model> model = src.model;
  if (!model) {
    engine::Log::Error("SkinMeshToMesh on " + gameObject().name() + ": " + src.gameObject().name() + " draws no model");
    return;
  }
  if (!model->EnsureGeometry()) return;
  engine::Animator* anim = src.gameObject().GetComponentInParent<engine::Animator>();
  engine::SkeletonPose rest;
  const engine::SkeletonPose& pose = anim && !anim->pose().empty() ? anim->pose() : rest;
  // Must match the space BakePose worked in: the animator's when there is one, even if its pose is
  // empty, else the renderer's own.
  engine::Transform& owner = anim ? anim->transform() : src.transform();

  // A copy keeps the model's materials and images; only its geometry changes.
  auto baked = std::make_shared<engine::Model>(*model);
  baked->path.clear();
  baked->name = "SkinMeshToMesh";
  baked->meshes = {BakePose(*model, pose)};
  // The deformation is now in the vertices, and the old node tree gives way to a single root that
  // draws mesh 0.
  baked->skins.clear();
  baked->clips.clear();
  engine::ModelNode root;
  root.name = "SkinMeshToMesh";
  root.mesh = 0;
  baked->nodes = {root};
  baked->roots = {0};

  // Into the copy's own space: it stands where this behaviour stands.
  engine::Transform& here = transform();
  Vec3 at = here.position();
  engine::Quat back = engine::Quat::Inverse(here.rotation());
  baked->bounds = {};
  for (engine::ModelPrimitive& p : baked->meshes[0].primitives) {
    p.bounds = {};
    for (engine::ModelVertex& v : p.vertices) {
      Vec3 w = owner.TransformPoint({v.px, v.py, v.pz});
      // Only position and rotation are undone, matching what the copy is given below, so the
      // character's scale stays in the vertices. With no rotation and at = (10, 0, 0), a world
      // point (12, 1, 0) becomes (2, 1, 0).
      Vec3 l = back * (w - at);
      Vec3 n = back * owner.TransformDirection({v.nx, v.ny, v.nz});
      v.px = l.x, v.py = l.y, v.pz = l.z;
      v.nx = n.x, v.ny = n.y, v.nz = n.z;
      p.bounds.Add(l);
    }
    baked->bounds.Add(p.bounds);
  }
  baked->meshes[0].bounds = baked->bounds;

  engine::GameObject* copy = engine::GameObject::Create("SkinMeshToMesh");
  copy->transform().SetPositionAndRotation(at, here.rotation());
  auto* r = copy->AddComponent<engine::MeshRenderer>();
  r->model = baked;
  r->material = src.material;
  r->materialSlot = src.materialSlot;
  mesh = r;
  meshfilter = r;
  // The early returns above never get here, so after a failed Convert the behaviour remains and
  // can be called again.
  engine::Destroy(this);
}
