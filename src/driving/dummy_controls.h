#pragma once
// The tutorial's stand-in driving buttons and their needle. Buttons are
// revealed one at a time by the tutorial steps; the last step brings the
// real controls, the fuel gauge and the coin counter back.

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

class DummyControls : public engine::Behaviour {
 public:
  RK_COMPONENT(DummyControls, engine::Behaviour)

  engine::Ref<engine::GameObject> dummyControls;  // the tutorial button set
  engine::Ref<engine::Button> Gasbtn;
  engine::Ref<engine::Button> ReverseBtn;
  engine::Ref<engine::Button> HandBrakeBtn;
  engine::Ref<engine::Button> LeftBtn;
  engine::Ref<engine::Button> LeftIndicator;
  engine::Ref<engine::Button> RightBtn;
  engine::Ref<engine::Button> Rightindicator;
  engine::Ref<engine::Button> HornBtn;
  int tutorial = 0;                             // 1 once marked done in this scene
  engine::Ref<engine::GameObject> KMH_Needle;   // the set's speedometer needle
  float KMHNeedleRotation = -90;                // last needle value, degrees

  static inline InstanceField<DummyControls> instance;

  void DummyControlsOn();
  void TutorialPref();
  void AfterTutorialtriggerOncontrols();
  void DummyControlsOff();

 private:
  void OnCreate() override;
  void OnFrame() override;
};
