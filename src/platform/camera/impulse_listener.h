#pragma once
// Shakes the virtual camera it sits on with the live impulses: an offset
// of up to each impulse's amplitude × gain, falling to nothing over the
// impulse's duration. The shake is the same for a given time and impulse,
// so runs repeat exactly.

#include "platform/core/component.h"
#include "platform/math/vec.h"

namespace engine {

class ImpulseListener final : public Behaviour {
 public:
  RK_COMPONENT(ImpulseListener, Behaviour)

  float gain = 1;

  // The offset to add to the camera's position now.
  Vec3 Offset() const;
};

}  // namespace engine
