/*
 * Steers an orbiting shot: each Compute advances both axes by their input, places the camera round
 * the target, then chooses its rotation. The axis values carry over between calls, so every call
 * with a nonzero dt and input moves the shot on.
 */
#include "platform/camera/free_look_camera.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/input/virtual_input.h"

namespace engine {

RK_REGISTER(FreeLookCamera)

void CameraAxis::Describe(TypeBuilder<CameraAxis>& b) {
  b.Field("value", &CameraAxis::value)
      .Field("maxSpeed", &CameraAxis::maxSpeed)
      .Field("inputAxisName", &CameraAxis::inputAxisName)
      .Field("inputAxisValue", &CameraAxis::inputAxisValue);
}

void FreeLookCamera::Describe(TypeBuilder<FreeLookCamera>& b) {
  b.Field("xAxis", &FreeLookCamera::xAxis)
      .Field("yAxis", &FreeLookCamera::yAxis)
      .Field("radius", &FreeLookCamera::radius)
      .Field("height", &FreeLookCamera::height);
}

namespace {
float Input(const CameraAxis& a) {
  return a.inputAxisName.empty() ? a.inputAxisValue : Engine::Current().input().GetAxis(a.inputAxisName);
}
}  // namespace

CameraState FreeLookCamera::Compute(float dt) {
  // fmod keeps the sign of the angle, so it stays between -360 and 360, not 0 and 360. From 350
  // with full input, speed 300 and dt 0.1 it reaches 380 and wraps to 20.
  xAxis.value = std::fmod(xAxis.value + Input(xAxis) * xAxis.maxSpeed * dt, 360.0f);
  yAxis.value = Clamp01(yAxis.value + Input(yAxis) * yAxis.maxSpeed * dt);
  Transform* f = follow.Get();
  Vec3 target = f ? f->position() : transform().position();
  Vec3 p = target + Quat::AngleAxis(xAxis.value, Vec3::Up()) * Vec3{0, height * 2 * yAxis.value, -radius};
  // Without a look-at target the shot faces the point it orbits; if it sits on that point there is
  // no direction to face, so the old rotation stays.
  Quat rot = lookAt ? Aim(p, transform().rotation())
                    : ((target - p).SqrMagnitude() > 1e-8f ? Quat::LookRotation(target - p) : transform().rotation());
  return {p, rot, fieldOfView};
}

}  // namespace engine
