#pragma once
// Puts its own object where a given transform is (world position and
// rotation); the level hook PlayerPosition places the rickshaw so.

#include "platform/core/component.h"

namespace engine {
class Transform;
}

class Align : public engine::Behaviour {
 public:
  RK_COMPONENT(Align, engine::Behaviour)

  void AlignTransform(engine::Transform* t);
};
