#pragma once
// For windows that freeze the game while shown: time scale 0 and audio
// paused from enable to disable. Windows may stack: the game resumes, at
// the scale the first of them saw, when the last one closes. A resume
// without a pause leaves the game running (scale 1), never frozen.

#include <cstdint>

#include "platform/core/component.h"

class PauseOnShow : public engine::Behaviour {
 public:
  RK_COMPONENT(PauseOnShow, engine::Behaviour)

  // ---- runtime state (not saved) ----
  float currentTimeScale = 1;  // the scale saved when the pause began

  void PauseApp(bool state);

 private:
  void OnEnable() override;
  void OnDisable() override;
  static void ResetForRun();

  bool pausing_ = false;  // this window holds one of the pauses
  static inline int pauses_ = 0;
  static inline float savedScale_ = 1;
  static inline uint64_t run_ = 0;
};
