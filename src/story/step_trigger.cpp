/*
 * Turns a foot's trigger contacts into step requests to the StepsManager found among its parents,
 * and owns the audio source the manager plays the step through. Without a manager, touches are
 * ignored.
 */
#include "story/step_trigger.h"

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "story/steps_manager.h"

RK_REGISTER(StepTrigger)

void StepTrigger::Describe(engine::TypeBuilder<StepTrigger>& b) {
  b.Field("m_SoundType", &StepTrigger::m_SoundType)
      .Field("_StepsManager", &StepTrigger::_StepsManager)
      .Field("StepAudio", &StepTrigger::StepAudio)
      .Field("Wait", &StepTrigger::Wait)
      .Field("hastrack", &StepTrigger::hastrack)
      .Field("waitrack", &StepTrigger::waitrack);
}

void StepTrigger::OnCreate() {
  _StepsManager = gameObject().GetComponentInParent<StepsManager>();
  StepAudio = gameObject().GetComponent<engine::AudioSource>();
  if (!StepAudio) {
    auto* source = gameObject().AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    StepAudio = source;
  }
  // The enum value doubles as the blend: 0 is flat sound, 1 is fully positional.
  StepAudio->spatialBlend = static_cast<float>(static_cast<int>(m_SoundType));
  if (_StepsManager) StepAudio->volume = _StepsManager->StepsVolume;
}

void StepTrigger::OnTriggerEnter(engine::Collider&) {
  if (!_StepsManager) return;
  _StepsManager->EnterStep(this, Wait);
  // Set after EnterStep, which reads this flag and leaves no step when it is already true.
  hastrack = true;
}

void StepTrigger::OnTriggerExit(engine::Collider&) { hastrack = false; }
