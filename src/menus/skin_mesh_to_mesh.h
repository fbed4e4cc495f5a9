#pragma once
// Turns the current pose of a skinned character into a static copy: a new
// object "SkinMeshToMesh" at this behaviour's place whose renderer draws the
// posed mesh with the character's materials. The behaviour then removes
// itself; the copy stays.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class MeshRenderer;
}

class SkinMeshToMesh : public engine::Behaviour {
 public:
  RK_COMPONENT(SkinMeshToMesh, engine::Behaviour)

  engine::Ref<engine::MeshRenderer> skinmesh;  // the skinned character's renderer

  // ---- runtime ----
  engine::Ref<engine::MeshRenderer> mesh;  // the copy's renderer
  // Our renderers hold their own model, so the copy's "mesh filter" is its renderer too.
  engine::Ref<engine::MeshRenderer> meshfilter;

  void Convert();
};
