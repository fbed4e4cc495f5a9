#pragma once
// Spins the wheels of rickshaw models whose wheels the vehicle kit does not
// turn; level hooks switch it through the static instance.

#include <vector>

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class Rotatetyre : public engine::Behaviour {
 public:
  RK_COMPONENT(Rotatetyre, engine::Behaviour)

  std::vector<engine::Ref<engine::Transform>> tyre;  // the wheels
  float RotationSpeed = 360;                         // degrees per second about each wheel's x axis
  bool yesRotate = false;                            // spinning on or off

  // Refilled every frame by any Rotatetyre when empty or destroyed.
  static inline InstanceField<Rotatetyre> instance;

  void CAnRotate(bool yes);

  void OnFrame() override;
};
