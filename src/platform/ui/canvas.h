#pragma once
// The root of a UI tree. Its reference size is the layout space the frontend
// scales to the window.

#include "platform/core/component.h"
#include "platform/math/vec.h"

namespace engine {

class Canvas final : public Behaviour {
 public:
  RK_COMPONENT(Canvas, Behaviour)

  Vec2 referenceResolution{1280, 720};
  int sortingOrder = 0;
};

}  // namespace engine
