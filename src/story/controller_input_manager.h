#pragma once
// Turns the touch-input kit's stick and buttons into camera-relative moves
// of the on-foot player character, while the on-foot controls are on.

#include "core/update_optimizer.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/vec.h"

namespace engine {
class Transform;
}
class CharacterController;

class ControllerInputManager : public engine::Behaviour, public IUpdateOptimizer {
 public:
  RK_COMPONENT(ControllerInputManager, engine::Behaviour)

  bool CanControl = true;  // on-foot controls on
  engine::Ref<CharacterController> m_Character;
  engine::Ref<engine::Transform> m_Cam;
  engine::Vec3 m_CamForward;
  engine::Vec3 m_Move;
  bool m_Jump = false;
  bool m_Run = false;  // walking until the run button is pressed

  void AddUpdate() override;
  void RemoveUpdate() override;
  void TickUpdate() override;
  void Init();
  void InputHandler();

 private:
  void OnEnable() override { AddUpdate(); }
  void OnDisable() override { RemoveUpdate(); }
  void OnStart() override { Init(); }
};
