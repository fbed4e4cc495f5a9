#pragma once
// Plays one cutscene after binding its standard tracks: "Player" to the
// on-foot player model, "Camera" to the camera brain, "driver" to the chosen
// driver model of the rickshaw. The refuel cutscene plays this way.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class PlayableDirector;
}

class TimelineController : public engine::Behaviour {
 public:
  RK_COMPONENT(TimelineController, engine::Behaviour)

  bool SetPlayer = true;                                   // bind the standard tracks before playing
  engine::Ref<engine::PlayableDirector> playableDirector;  // the director to play

  // ---- runtime ----
  int driver = 0;  // preferences "Driver" at scene start: 1 male, anything else female

  void Play();
  void PlayerSet();

 private:
  void OnStart() override;
};
