#pragma once
// Presses a button's hook list from a hook, as if the player had clicked it.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Button;
}

class ButtonInvoker : public engine::Behaviour {
 public:
  RK_COMPONENT(ButtonInvoker, engine::Behaviour)

  engine::Ref<engine::Button> Button;

  void OnClickInvokeButtton();
};
