#pragma once
// A standing person's idle pose: its state machine's "pose" parameter, kept
// when 1 to 12, otherwise drawn at random from 1 to 11 at scene start.

#include "platform/core/component.h"

class poses : public engine::Behaviour {
 public:
  RK_COMPONENT(poses, engine::Behaviour)

  int pose = 0;

 private:
  void OnStart() override;
};
