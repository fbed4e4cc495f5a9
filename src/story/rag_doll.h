#pragma once
// Lets a person go limp a random 1 to 4 seconds into the scene: its
// animation component switches off and physics takes the body.

#include "platform/core/component.h"

class RagDoll : public engine::Behaviour {
 public:
  RK_COMPONENT(RagDoll, engine::Behaviour)

  float time = 0;     // seconds until it goes limp
  float counter = 0;  // seconds so far

 private:
  void OnStart() override;
  void OnFrame() override;
};
