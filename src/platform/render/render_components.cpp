#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

RK_ENUM(engine::PrimitiveMesh, {{"None", 0}, {"Box", 1}, {"Cylinder", 2}, {"Plane", 3}, {"Capsule", 4}, {"Sphere", 5}, {"Quad", 6}})

namespace engine {

RK_REGISTER(MeshRenderer)
RK_REGISTER(Camera)
RK_REGISTER(Light)

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& b) {
  b.Field("mesh", &MeshRenderer::mesh)
      .Field("material", &MeshRenderer::material)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void Camera::Describe(TypeBuilder<Camera>& b) {
  b.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::Main() {
  Camera* best = nullptr;
  for (Camera* c : FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
  return best;
}

void Light::Describe(TypeBuilder<Light>& b) { b.Field("color", &Light::color).Field("intensity", &Light::intensity); }

}  // namespace engine
