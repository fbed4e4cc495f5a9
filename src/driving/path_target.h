#pragma once
// Marks a destination: enabling the marker makes it the guidance target.

#include "platform/core/component.h"

class PathTarget : public engine::Behaviour {
 public:
  RK_COMPONENT(PathTarget, engine::Behaviour)

 private:
  void OnEnable() override;
};
