#pragma once

#include <memory>

#include "platform/assets/asset.h"
#include "platform/core/component.h"

namespace engine {

class Image final : public Behaviour {
 public:
  RK_COMPONENT(Image, Behaviour)

  std::shared_ptr<Sprite> sprite;
  Color color;
  float fillAmount = 1;  // 0..1, for gauges drawn as filled images
  bool raycastTarget = true;
};

}  // namespace engine
