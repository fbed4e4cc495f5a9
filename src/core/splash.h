#pragma once

#include "platform/core/component.h"
#include "platform/core/sequence.h"

// The first scene: after 10 seconds of game time it loads the main menu and
// keeps the screen from sleeping.
class Splash : public engine::Behaviour {
 public:
  RK_COMPONENT(Splash, engine::Behaviour)

 private:
  void OnStart() override { StartSequence(Wait()); }
  engine::Sequence Wait();
};
