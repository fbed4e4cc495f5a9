#pragma once
// The controls tutorial's steps, bound to the level's and the tutorial
// triggers' hooks. "Tutorial" = 0 runs the tutorial; otherwise the short
// path turns the fuel gauge and drain on at once.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace engine {
class GameObject;
}

class TutorialHandler : public engine::Behaviour {
 public:
  RK_COMPONENT(TutorialHandler, engine::Behaviour)

  engine::Ref<engine::GameObject> TutorialTriggers;  // parent of the road's tutorial volumes
  engine::Ref<engine::GameObject> fuelslider;        // the HUD fuel gauge
  engine::Ref<engine::GameObject> st_ubertutorial;   // ride-app hint after the tutorial

  void OnDummyControls();
  void OffControlsrcc();
  void OnnControlsrcc();
  void OffDummyControls();
  void Reverse();
  void Brake();
  void Right();
  void left();
  void horn();
  void TutorialPref();

 private:
  engine::Sequence ShowUberHintLater(float delay);
};
