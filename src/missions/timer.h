#pragma once
// The mission countdown of timed rides. One per gameplay scene; it draws
// into the HUD's TimerObj and Timetext and fails the current level with
// "Time Is Up" when it reaches zero.

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

class Timer : public engine::Behaviour {
 public:
  RK_COMPONENT(Timer, engine::Behaviour)

  float TimeRemaing = 10;      // seconds left
  bool Timeisrunning = false;  // counting and display on

  // The first live Timer; a later one removes its own behaviour.
  static inline InstanceField<Timer> instance;

  void TimeStart(float time);
  void TimeResume();
  void Timestop();
  void TimeIncrease();
  void TimeRemaining();
  void DisplayTime(float Timetodisplay);

 private:
  void OnCreate() override;
  void OnFrame() override;
};
