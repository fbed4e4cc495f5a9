#pragma once
// A fade with editor-set settings, for hook lists.

#include "core/fading.h"

class FadeCall : public engine::Behaviour {
 public:
  RK_COMPONENT(FadeCall, engine::Behaviour)

  FadingMode Mode = FadingMode::FadeOut;
  float Speed = 1;  // alpha per second
  float wait = 1;   // seconds before the fade moves

  void Fade() { Fading::Instance()->DoFading(Mode, Speed, wait); }
};
