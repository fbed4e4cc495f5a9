#pragma once

#include "platform/core/component.h"
#include "platform/core/hook_list.h"

namespace engine {

class Button final : public Behaviour {
 public:
  RK_COMPONENT(Button, Behaviour)

  bool interactable = true;
  HookList onClick;

  // What a player's press does: runs onClick if the object is active, the
  // button enabled and interactable, and every group above it interactable
  // and letting input through. Returns whether it ran.
  bool Press();
  // Whether a press would act now.
  bool IsPressable() const;
};

}  // namespace engine
