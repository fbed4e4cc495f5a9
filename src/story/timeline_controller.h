#pragma once
// Plays one cutscene director after binding its standard tracks. (For now
// Play only runs the cutscene's end hooks at once, standing in for the
// director, so the refuel flow can finish; binding and playing the director
// come with the cutscene work.)

#include "platform/core/component.h"
#include "platform/core/hook_list.h"

class TimelineController : public engine::Behaviour {
 public:
  RK_COMPONENT(TimelineController, engine::Behaviour)

  bool SetPlayer = true;  // bind the standard tracks before playing
  // What the cutscene's end signals call (refill, attendants back), until
  // directors exist.
  engine::HookList OnPlayed;

  void Play();
  int plays() const { return plays_; }

 private:
  int plays_ = 0;
};
