#pragma once
// The global sound on/off toggle, kept in the preferences key "Volume"
// (int; missing reads as on) and applied to the audio layer's global volume.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
}

class Sound : public engine::Behaviour {
 public:
  RK_COMPONENT(Sound, engine::Behaviour)

  engine::Ref<engine::GameObject> soundOn;   // the toggle's face while sound is on
  engine::Ref<engine::GameObject> soundOff;  // ... and while it is off

  void soundCheck();
  void VolumeOn();
  void volumeOff();

  void OnStart() override;
};
