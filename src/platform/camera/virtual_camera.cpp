/*
 * Computes a pose rigidly tied to the follow target: the offset is turned by the target's
 * rotation, so the camera swings round as the target turns.
 */
#include "platform/camera/virtual_camera.h"

#include "platform/core/type_builder.h"

namespace engine {

RK_REGISTER(VirtualCamera)

void VirtualCamera::Describe(TypeBuilder<VirtualCamera>& b) { b.Field("followOffset", &VirtualCamera::followOffset); }

CameraState VirtualCamera::Compute(float) {
  Vec3 p = transform().position();
  if (Transform* f = follow.Get()) p = f->position() + f->rotation() * followOffset;
  return {p, Aim(p, transform().rotation()), fieldOfView};
}

}  // namespace engine
