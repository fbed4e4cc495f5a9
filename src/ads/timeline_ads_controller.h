#pragma once
// For cutscene objects: the smart banner is up while the cutscene runs,
// when no banner kind is configured.

#include "platform/core/component.h"

class TimelineAdsController : public engine::Behaviour {
 public:
  RK_COMPONENT(TimelineAdsController, engine::Behaviour)

 private:
  void OnEnable() override;
  void OnDisable() override;
};
