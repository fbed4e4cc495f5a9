#pragma once
// Fades the look-at IK of its character in while the character stands with
// the camera well off its forward direction, and out while the player moves
// faster than 1 m/s.

#include "core/update_optimizer.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Camera;
class LookAtIK;
class Rigidbody;
}  // namespace engine

class LookAtIKHandler : public engine::Behaviour, public IUpdateOptimizer {
 public:
  RK_COMPONENT(LookAtIKHandler, engine::Behaviour)

  engine::Ref<engine::Camera> camera;
  float viewAngle = 150;  // degrees; looks while the camera is at least half this off forward

  // ---- runtime ----
  engine::Ref<engine::LookAtIK> LIK;
  engine::Ref<engine::Rigidbody> m_RigidBody;  // the player's
  bool look = false;
  float w = 0;  // current look-at weight

  void AddUpdate() override;
  void RemoveUpdate() override;
  void TickUpdate() override;

 private:
  void OnStart() override;
  void OnEnable() override { AddUpdate(); }
  void OnDisable() override { RemoveUpdate(); }
  bool warned_ = false;
};
