#pragma once
// Marks an object (a pick-up or drop-off trigger) with the passenger index
// it stands for.

#include "platform/core/component.h"

class Indexset : public engine::Behaviour {
 public:
  RK_COMPONENT(Indexset, engine::Behaviour)

  int index = 0;
};
