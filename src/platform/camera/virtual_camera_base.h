#pragma once
// A shot a camera brain can show: a priority, optional follow and look-at
// targets and a lens. Among the active shots the brain shows the one of
// highest priority, the most recently activated among equals. Each update
// the brain asks the live shot (and, during a blend, the outgoing one) for
// its state; the shot also moves its own transform there.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/quat.h"

namespace engine {

class Transform;
class ImpulseListener;

struct CameraState {
  Vec3 position;
  Quat rotation;
  float fieldOfView = 60;  // vertical, degrees
};

class VirtualCameraBase : public Behaviour {
 public:
  RK_COMPONENT(VirtualCameraBase, Behaviour)

  int priority = 10;
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  float fieldOfView = 60;  // lens, vertical degrees

  // ---- runtime ----
  // Increases with each activation; ties in priority go to the larger.
  uint64_t activationStamp() const { return stamp_; }
  // Where the shot is now, after `dt` seconds of its own motion.
  CameraState UpdateState(float dt);
  const CameraState& state() const { return state_; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  VirtualCameraBase() = default;
  virtual CameraState Compute(float dt);
  // Rotation that looks from `from` at the look-at target, or `fallback`.
  Quat Aim(Vec3 from, Quat fallback) const;

 private:
  uint64_t stamp_ = 0;
  uint64_t lastUpdateFrame_ = 0;
  CameraState state_;
};

}  // namespace engine
