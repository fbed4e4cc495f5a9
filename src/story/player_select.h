#pragma once
// Switch between playing on foot and driving. (Only the class exists yet:
// ride offers carry a reference to it; the switching comes with the
// passenger-sequence work.)

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class PlayerSelect : public engine::Behaviour {
 public:
  RK_COMPONENT(PlayerSelect, engine::Behaviour)

  static engine::Ref<PlayerSelect> Instance() { return LazyInstance<PlayerSelect>::Get(); }

 private:
  void OnCreate() override;
};
