#pragma once
// Holds the real on-screen driving controls for the controls tutorial.

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
}

class TutorialManager : public engine::Behaviour {
 public:
  RK_COMPONENT(TutorialManager, engine::Behaviour)

  engine::Ref<engine::GameObject> Contrlos;     // the real driving controls
  engine::Ref<engine::GameObject> AllControls;  // the whole controls block

  static inline InstanceField<TutorialManager> instance;

  void Offcontrols();
  void Onncontrols();

 private:
  void OnCreate() override;
};
