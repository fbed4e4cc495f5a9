#pragma once
// The root of a UI tree. Its reference size is the layout space the frontend
// scales to the window: kept whole and centred (Letterbox), or grown along
// the window's longer side so that edge-anchored pieces sit at the window's
// edges whatever its shape (Expand, the reference fits inside either way).

#include "platform/core/component.h"
#include "platform/math/vec.h"

namespace engine {

enum class ScreenMatchMode { Letterbox, Expand };

class Canvas final : public Behaviour {
 public:
  RK_COMPONENT(Canvas, Behaviour)

  Vec2 referenceResolution{1280, 720};
  int sortingOrder = 0;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Letterbox;
};

}  // namespace engine
