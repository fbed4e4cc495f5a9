#pragma once
// For panels that carry the in-house native ad: shown while the panel is
// open, with the smart banner when no banner kind is configured.

#include "platform/core/component.h"

class NativeAdsController : public engine::Behaviour {
 public:
  RK_COMPONENT(NativeAdsController, engine::Behaviour)

 private:
  void OnEnable() override;
  void OnDisable() override;
};
