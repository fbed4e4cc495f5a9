#pragma once
// The turn-signal blinkers. A press lights its lamp and starts a blink
// sequence: every 0.4 s the lamp goes off and on again with a click at each
// change, and each cycle starts a 5-second timer whose end switches that
// side off and makes its button interactable again. So one press blinks
// for about 5.5 s; every press starts its own sequence.

#include <memory>

#include "platform/assets/asset.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class AudioSource;
class Button;
class GameObject;
}  // namespace engine

class Indicators : public engine::Behaviour {
 public:
  RK_COMPONENT(Indicators, engine::Behaviour)

  bool left = false;                              // the left blinker is on
  bool Right = false;                             // the right blinker is on
  engine::Ref<engine::GameObject> leftindicator;  // left lamp
  engine::Ref<engine::GameObject> Rightindictor;  // right lamp
  std::shared_ptr<engine::AudioClip> Indsound;    // the click
  engine::Ref<engine::AudioSource> Audio;         // plays the click
  engine::Ref<engine::Button> Leftbtn;
  engine::Ref<engine::Button> Rightbtn;

  void leftInd();
  void rightInd();

 private:
  bool& On(bool leftSide) { return leftSide ? left : Right; }
  engine::Ref<engine::GameObject>& Lamp(bool leftSide) { return leftSide ? leftindicator : Rightindictor; }
  engine::Sequence Blink(bool leftSide);
  engine::Sequence SwitchOffAfter(bool leftSide);
};
