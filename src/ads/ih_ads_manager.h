#pragma once
// The five in-house ad slots by role.

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class CrossPromoController;

class IH_AdsManager : public engine::Behaviour {
 public:
  RK_COMPONENT(IH_AdsManager, engine::Behaviour)

  static engine::Ref<IH_AdsManager> Instance() { return PlainInstance<IH_AdsManager>::Get(); }

  engine::Ref<CrossPromoController> Big;          // full-screen "app open" window
  engine::Ref<CrossPromoController> Native;       // native ad window
  engine::Ref<CrossPromoController> TopBanner;    // banner at the top
  engine::Ref<CrossPromoController> SmartBanner;  // wide banner
  engine::Ref<CrossPromoController> InHouseAd;    // stands in for a network ad that is not ready

 private:
  void OnCreate() override;
};
