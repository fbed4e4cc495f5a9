#pragma once
// For panels a banner must not cover: the in-house banners go while the
// panel is open and the configured banner comes back when it closes.

#include "platform/core/component.h"

class HideBanner : public engine::Behaviour {
 public:
  RK_COMPONENT(HideBanner, engine::Behaviour)

 private:
  void OnEnable() override;
  void OnDisable() override;
};
