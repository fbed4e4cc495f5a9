#pragma once
// A fixed two-point line between two transforms, set once at start.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

class linerenderer : public engine::Behaviour {
 public:
  RK_COMPONENT(linerenderer, engine::Behaviour)

  engine::Ref<engine::LineRenderer> Line;
  engine::Ref<engine::Transform> startpos;
  engine::Ref<engine::Transform> Endpos;

 private:
  void OnStart() override;
};
