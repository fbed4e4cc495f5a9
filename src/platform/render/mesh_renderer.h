#pragma once
// What the frontend draws for an object: a glTF model (all of it, or one
// node and what hangs below it, placed at the object), or else a primitive
// mesh. `material`, when set, stands in for the model's material named
// `materialSlot` (every material when the slot is empty): its colour tints
// and its texture replaces the model's, which is how shops repaint a model.
// Simulation never depends on how it looks, only on the model's bones and
// bounds.

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/assets/model.h"
#include "platform/core/component.h"

namespace engine {

enum class PrimitiveMesh { None, Box, Cylinder, Plane, Capsule, Sphere, Quad };

class MeshRenderer final : public Behaviour {
 public:
  RK_COMPONENT(MeshRenderer, Behaviour)

  PrimitiveMesh mesh = PrimitiveMesh::Box;  // drawn when there is no model
  std::shared_ptr<Material> material;
  std::shared_ptr<Model> model;
  std::string node;          // empty: the whole model; else that node, placed at the object
  std::string materialSlot;  // the model material that `material` replaces
  // Nodes of the model left out with what hangs below them (parts that
  // other objects draw and move, such as wheels).
  std::vector<std::string> hiddenNodes;
  bool castShadows = true;
  bool receiveShadows = true;

  std::shared_ptr<Material> sharedMaterial() const { return material; }
  void setMaterial(std::shared_ptr<Material> m) { material = std::move(m); }
  // The model node drawn at the object (-1: the whole model, or no such node).
  int nodeIndex() const;
  // The drawn part's bounds in the object's space (empty for primitives).
  Bounds localBounds() const;
};

}  // namespace engine
