#pragma once
// Footsteps of a character: on a foot's touch-down (after a shared
// cooldown) it looks down from the foot for ground or water and leaves a
// footprint, a dust puff or a splash and a random step sound.

#include <memory>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/component.h"
#include "platform/core/layer_mask.h"
#include "platform/core/ref.h"

namespace engine {
class ParticleSystem;
}
class StepTrigger;

class StepsManager : public engine::Behaviour {
 public:
  RK_COMPONENT(StepsManager, engine::Behaviour)

  engine::Ref<engine::ParticleSystem> Tracks;
  engine::Ref<engine::ParticleSystem> Dust;
  engine::Ref<engine::ParticleSystem> WaterSplash;
  float StepsVolume = 0.2f;
  float waitforNextStep = 0.2f;
  int DustParticles = 30;
  engine::LayerMask GroundLayer;
  engine::LayerMask WaterMask;
  engine::Vec3 Scale = engine::Vec3::One();
  std::vector<std::shared_ptr<engine::AudioClip>> clips;
  std::vector<std::shared_ptr<engine::AudioClip>> WaterClips;
  float trackOffset = 0.0085f;
  bool waitrack = false;
  bool active = true;

  void EnterStep(StepTrigger* foot, float wait);
  void EnableSteps(bool value);
  engine::Sequence WaitForStep(float seconds);

 private:
  engine::Ref<engine::ParticleSystem> Copy(const engine::Ref<engine::ParticleSystem>& system, bool scaled);
};
