#pragma once
// Plays one cutscene director after binding its standard tracks. (Until
// directors exist, Play stands in for one: it waits the cutscene's length
// and then runs what the cutscene's end signals call, so the refuel flow can
// finish. Binding and playing the director come with the cutscene work.)

#include "platform/core/component.h"
#include "platform/core/hook_list.h"
#include "platform/core/sequence.h"

class TimelineController : public engine::Behaviour {
 public:
  RK_COMPONENT(TimelineController, engine::Behaviour)

  bool SetPlayer = true;  // bind the standard tracks before playing
  // Stand-in for the director: its length in game seconds and its end signals.
  float standInDuration = 0;
  engine::HookList OnPlayed;

  void Play();
  int plays() const { return plays_; }

 private:
  engine::Sequence PlayStandIn(float seconds);
  int plays_ = 0;
};
