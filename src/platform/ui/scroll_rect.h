#pragma once
// A scrolling list: its entries live under `content`. (The desktop lays the
// entries out as they are placed; there is no scrolling by drag yet.)

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/rect_transform.h"

namespace engine {

class ScrollRect final : public Behaviour {
 public:
  RK_COMPONENT(ScrollRect, Behaviour)

  Ref<RectTransform> content;
};

}  // namespace engine
