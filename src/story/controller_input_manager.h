#pragma once
// Turns the touch-input kit into moves of the on-foot player character.
// (The movement itself comes with the on-foot work.)

#include "platform/core/component.h"

class ControllerInputManager : public engine::Behaviour {
 public:
  RK_COMPONENT(ControllerInputManager, engine::Behaviour)

  bool CanControl = true;  // on-foot controls on
};
