#pragma once
// What the frontend draws for an object: a primitive mesh with a material.
// Simulation never depends on it.

#include <memory>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/component.h"

namespace engine {

enum class PrimitiveMesh { None, Box, Cylinder, Plane, Capsule, Sphere, Quad };

class MeshRenderer final : public Behaviour {
 public:
  RK_COMPONENT(MeshRenderer, Behaviour)

  PrimitiveMesh mesh = PrimitiveMesh::Box;
  std::shared_ptr<Material> material;
  bool castShadows = true;
  bool receiveShadows = true;

  std::shared_ptr<Material> sharedMaterial() const { return material; }
  void setMaterial(std::shared_ptr<Material> m) { material = std::move(m); }
};

}  // namespace engine
