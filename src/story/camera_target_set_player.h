#pragma once
// Makes the virtual camera it sits on follow and look at the on-foot player
// model, as soon as the scene's GameManager exists.

#include "platform/core/component.h"
#include "platform/core/sequence.h"

class CameraTargetSetPlayer : public engine::Behaviour {
 public:
  RK_COMPONENT(CameraTargetSetPlayer, engine::Behaviour)

  bool SetFollow = true;
  bool SetLookAt = true;

 private:
  void OnEnable() override;
  engine::Sequence SetWhenReady();
};
