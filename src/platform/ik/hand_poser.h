#pragma once
// Shapes a hand after a pose: the fingers copy the local rotations of the
// matching children under `poseRoot` while the poser is enabled.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class Transform;

class HandPoser final : public Behaviour {
 public:
  RK_COMPONENT(HandPoser, Behaviour)

  Ref<Transform> poseRoot;
};

}  // namespace engine
