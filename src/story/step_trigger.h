#pragma once
// A foot's trigger volume: its first touch after leaving all contact asks
// the character's StepsManager for a step.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_builder_fwd.h"

namespace engine {
class AudioSource;
}
class StepsManager;

enum class SoundType { TwoDimensionSound = 0, ThreeDimensionSound = 1 };
RK_ENUM(SoundType, {{"TwoDimensionSound", 0}, {"ThreeDimensionSound", 1}})

class StepTrigger : public engine::Behaviour {
 public:
  RK_COMPONENT(StepTrigger, engine::Behaviour)

  SoundType m_SoundType = SoundType::TwoDimensionSound;
  engine::Ref<StepsManager> _StepsManager;
  engine::Ref<engine::AudioSource> StepAudio;
  float Wait = 0.2f;
  bool hastrack = false;
  bool waitrack = false;  // carried, not used

  bool HasTrack() const { return hastrack; }
  void setHasTrack(bool v) { hastrack = v; }

 private:
  void OnCreate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};
