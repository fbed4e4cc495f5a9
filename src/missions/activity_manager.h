#pragma once
// Enables the one level of the gameplay scene whose index equals the stored
// "Activity" value and keeps it as currentActivity; the failure and ride
// paths of the other Parts go through it. One per gameplay scene.

#include <string>
#include <vector>

#include "core/instance.h"
#include "missions/activity_data.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class ActivityManager : public engine::Behaviour {
 public:
  RK_COMPONENT(ActivityManager, engine::Behaviour)

  bool InitFromGameManager = true;         // Init from GameManager's initialisation list
  std::vector<ActivityData> Activity;      // every level of the scene

  // ---- runtime ----
  engine::Ref<::Activity> currentActivity;  // empty until Init finds a match

  // Set at creation when empty; never searched for.
  static engine::Ref<ActivityManager> Instance() { return PlainInstance<ActivityManager>::Get(); }

  void Init() { NextActivity(); }
  void NextActivity();
  void CurrentActivityComplete();
  void currentActivityFailed(std::string str);
  void NexActivityUnlock();
  void startTask(int index);

 private:
  void OnCreate() override;
  void OnStart() override;
};
