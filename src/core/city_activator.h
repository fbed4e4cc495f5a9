#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
}

// Switches the city on when its scene comes up.
class CityActivator : public engine::Behaviour {
 public:
  RK_COMPONENT(CityActivator, engine::Behaviour)

  engine::Ref<engine::GameObject> Env;

 private:
  void OnCreate() override;
};
