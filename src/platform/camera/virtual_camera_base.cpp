/*
 * Enters enabled shots in the camera system and turns their computed pose into the state a brain
 * reads. UpdateState calls the virtual Compute, moves the transform there, then adds any shake to
 * the state alone. Subclasses replace Compute and share Aim.
 */
#include "platform/camera/virtual_camera_base.h"

#include "platform/camera/camera_system.h"
#include "platform/camera/impulse_listener.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

namespace engine {

RK_REGISTER(VirtualCameraBase)

void VirtualCameraBase::Describe(TypeBuilder<VirtualCameraBase>& b) {
  b.Field("priority", &VirtualCameraBase::priority)
      .Field("follow", &VirtualCameraBase::follow)
      .Field("lookAt", &VirtualCameraBase::lookAt)
      .Field("fieldOfView", &VirtualCameraBase::fieldOfView);
}

void VirtualCameraBase::OnEnable() {
  CameraSystem& sys = Engine::Current().Module<CameraSystem>();
  // A new stamp on each enable lets a re-enabled shot win ties against equals that were already
  // active.
  stamp_ = sys.NextStamp();
  sys.Add(this);
}

void VirtualCameraBase::OnDisable() {
  if (auto* sys = Engine::Current().FindModule<CameraSystem>()) sys->Remove(this);
}

Quat VirtualCameraBase::Aim(Vec3 from, Quat fallback) const {
  Transform* t = lookAt.Get();
  if (!t) return fallback;
  Vec3 d = t->position() - from;
  // Closer than 0.0001 units, the direction is too short to define a rotation.
  if (d.SqrMagnitude() < 1e-8f) return fallback;
  return Quat::LookRotation(d);
}

CameraState VirtualCameraBase::Compute(float) {
  Vec3 p = transform().position();
  return {p, Aim(p, transform().rotation()), fieldOfView};
}

CameraState VirtualCameraBase::UpdateState(float dt) {
  CameraState s = Compute(dt);
  // The transform holds the steady shot; the shake goes only to the picture.
  transform().SetPositionAndRotation(s.position, s.rotation);
  // Compute may start from the transform on the next update, so an offset stored there would pile
  // up.
  if (auto* shake = gameObject().GetComponent<ImpulseListener>())
    if (shake->isActiveAndEnabled()) s.position += shake->Offset();
  state_ = s;
  return s;
}

}  // namespace engine
