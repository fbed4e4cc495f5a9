#pragma once
// Enables the level of the stored "Activity" value. (The level flow itself
// comes with the missions work.)

#include "platform/core/component.h"
#include "platform/core/ref.h"

class ActivityManager : public engine::Behaviour {
 public:
  RK_COMPONENT(ActivityManager, engine::Behaviour)

  bool InitFromGameManager = true;

  // Set at creation when empty; never searched for.
  static engine::Ref<ActivityManager> Instance() { return instance_; }

  void Init();

 private:
  void OnCreate() override;
  static inline engine::Ref<ActivityManager> instance_;
};
