#pragma once
// Makes a camera shake: each GenerateImpulse starts one impulse of
// `amplitude` metres that dies away over `duration` seconds. Every
// ImpulseListener (on a virtual camera) shakes with every live impulse.

#include "platform/core/component.h"

namespace engine {

class ImpulseSource final : public Behaviour {
 public:
  RK_COMPONENT(ImpulseSource, Behaviour)

  float amplitude = 0.3f;  // metres at the start
  float duration = 0.5f;   // seconds

  void GenerateImpulse();
};

}  // namespace engine
