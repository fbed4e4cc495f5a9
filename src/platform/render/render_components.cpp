/*
 * Describes the render components' fields by name to the type system and implements the little
 * logic they have. Nothing here draws: the methods answer questions about the data, such as which
 * camera is in use, which model node is shown and where a line's points lie in the world. Line
 * points live in one vector, and the count, the accessors and the world positions all work from
 * it.
 */
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"

// The numbers must match the enum's declaration order: Capsule is its fifth enumerator, hence 4.
// Inserting a value in the middle shifts those after it.
RK_ENUM(engine::PrimitiveMesh, {{"None", 0}, {"Box", 1}, {"Cylinder", 2}, {"Plane", 3}, {"Capsule", 4}, {"Sphere", 5}, {"Quad", 6}})

RK_ENUM(engine::CameraClearFlags, {{"Skybox", 0}, {"SolidColor", 1}})
RK_ENUM(engine::LineAlignment, {{"View", 0}, {"TransformZ", 1}})
RK_ENUM(engine::ShadowCastingMode, {{"Off", 0}, {"On", 1}, {"TwoSided", 2}, {"ShadowsOnly", 3}})

namespace engine {

RK_REGISTER(MeshRenderer)
RK_REGISTER(LineRenderer)
RK_REGISTER(Camera)
RK_REGISTER(Light)

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& b) {
  // The quoted names are separate from the C++ members, so renaming a member does not change the
  // name given to the builder.
  b.Field("mesh", &MeshRenderer::mesh)
      .Field("material", &MeshRenderer::material)
      .Field("model", &MeshRenderer::model)
      .Field("node", &MeshRenderer::node)
      .Field("materialSlot", &MeshRenderer::materialSlot)
      .Field("hiddenNodes", &MeshRenderer::hiddenNodes)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void Camera::Describe(TypeBuilder<Camera>& b) {
  b.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("clearFlags", &Camera::clearFlags);
}

int MeshRenderer::nodeIndex() const { return model && !node.empty() ? model->FindNode(node) : -1; }

Bounds MeshRenderer::localBounds() const {
  if (!model) return {};
  // A node name the model lacks gives -1, just as an empty name does, so both get the bounds of
  // the whole model.
  int n = nodeIndex();
  return n >= 0 ? model->NodeBounds(n) : model->bounds;
}

Camera* Camera::Main() {
  Camera* best = nullptr;
  // The strict comparison keeps the first camera found on a tie: depths 0, 5, 5 pick the second.
  // With no enabled, active camera the result is null.
  for (Camera* c : FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
  return best;
}

void Light::Describe(TypeBuilder<Light>& b) { b.Field("color", &Light::color).Field("intensity", &Light::intensity); }

}  // namespace engine

namespace engine {

void LineRenderer::Describe(TypeBuilder<LineRenderer>& b) {
  // positions and positionCount act on the same vector, so setting the count cuts or extends the
  // points already there.
  b.Field("positions", &LineRenderer::positions)
      .Field("startWidth", &LineRenderer::startWidth)
      .Field("endWidth", &LineRenderer::endWidth)
      .Field("startColor", &LineRenderer::startColor)
      .Field("endColor", &LineRenderer::endColor)
      .Field("material", &LineRenderer::material)
      .Field("textureMode", &LineRenderer::textureMode)
      .Field("alignment", &LineRenderer::alignment)
      .Field("shadowCastingMode", &LineRenderer::shadowCastingMode)
      .Field("receiveShadows", &LineRenderer::receiveShadows)
      .Field("useWorldSpace", &LineRenderer::useWorldSpace)
      .Field("loop", &LineRenderer::loop)
      .Field("numCornerVertices", &LineRenderer::numCornerVertices)
      .Field("numCapVertices", &LineRenderer::numCapVertices)
      .Property("positionCount", &LineRenderer::positionCount, &LineRenderer::setPositionCount);
}

// Negative counts are clamped before the cast, since -1 as size_t would ask for an enormous
// vector.
void LineRenderer::setPositionCount(int n) { positions.resize(static_cast<size_t>(n < 0 ? 0 : n)); }

void LineRenderer::SetPosition(int index, Vec3 p) {
  // Writing does not grow the line: with three points, index 3 is refused until setPositionCount
  // makes room.
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer.SetPosition index out of bounds!");
    return;
  }
  positions[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
  // The default point returned here looks like any other, so callers that need to know check
  // positionCount first.
  if (index < 0 || index >= positionCount()) return {};
  return positions[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(const std::vector<Vec3>& points) { positions = points; }

Vec3 LineRenderer::WorldPosition(int index) const {
  Vec3 p = GetPosition(index);
  // In local mode an index out of range gives the object's own position, because the default point
  // is transformed too.
  return useWorldSpace ? p : transform().TransformPoint(p);
}

}  // namespace engine
