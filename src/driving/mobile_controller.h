#pragma once
// Brings the phone button back after a cancelled ride, and keeps the ride
// rating.

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

class MobileController : public engine::Behaviour {
 public:
  RK_COMPONENT(MobileController, engine::Behaviour)

  static engine::Ref<MobileController> Instance() { return LazyInstance<MobileController>::Get(); }

  void enableMobileButton(float delaytime);
  void addRating();

 private:
  void OnCreate() override;
  engine::Sequence EnableLater(float delay);
};
