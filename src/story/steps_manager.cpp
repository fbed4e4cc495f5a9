/*
 * Answers a foot's touch with marks and sound chosen by what lies beneath it. StepTrigger calls
 * EnterStep, which starts the shared cooldown, makes sure the particle systems are usable copies,
 * then casts a ray for ground and, failing that, for water. The clip is played on the foot's own
 * audio source, while the particle systems and the cooldown belong to the whole character.
 */
#include "story/steps_manager.h"

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/type_builder.h"
#include "platform/particles/particle_system.h"
#include "platform/physics/physics.h"
#include "story/step_trigger.h"

using engine::Vec3;

RK_REGISTER(StepsManager)

void StepsManager::Describe(engine::TypeBuilder<StepsManager>& b) {
  b.Field("Tracks", &StepsManager::Tracks)
      .Field("Dust", &StepsManager::Dust)
      .Field("WaterSplash", &StepsManager::WaterSplash)
      .Field("StepsVolume", &StepsManager::StepsVolume)
      .Field("waitforNextStep", &StepsManager::waitforNextStep)
      .Field("DustParticles", &StepsManager::DustParticles)
      .Field("GroundLayer", &StepsManager::GroundLayer)
      .Field("WaterMask", &StepsManager::WaterMask)
      .Field("Scale", &StepsManager::Scale)
      .Field("clips", &StepsManager::clips)
      .Field("WaterClips", &StepsManager::WaterClips)
      .Field("trackOffset", &StepsManager::trackOffset)
      .Field("waitrack", &StepsManager::waitrack)
      .Field("active", &StepsManager::active);
  b.Op("EnableSteps", &StepsManager::EnableSteps);
}

void StepsManager::EnableSteps(bool value) { active = value; }

// Holds waitrack true for the given seconds; EnterStep turns away both feet during that time.
engine::Sequence StepsManager::WaitForStep(float seconds) {
  waitrack = true;
  engine::WaitSeconds wait{seconds};
  co_await wait;
  waitrack = false;
}

// A template (not active in the scene) is copied once under the manager and
// the copy is used from then on.
engine::Ref<engine::ParticleSystem> StepsManager::Copy(const engine::Ref<engine::ParticleSystem>& system, bool scaled) {
  // An active system is returned as it is. That is what prevents a second copy, since EnterStep
  // stores the copy, made active below, back into the same field.
  if (!system || system->gameObject().activeInHierarchy()) return system;
  engine::GameObject* copy = engine::Engine::Current().Instantiate(&system->gameObject(), &transform());
  copy->transform().setLocalPosition(system->transform().localPosition());
  copy->transform().setLocalRotation(system->transform().localRotation());
  if (scaled) copy->transform().setLocalScale(Scale);
  copy->SetActive(true);
  return copy->GetComponent<engine::ParticleSystem>();
}

void StepsManager::EnterStep(StepTrigger* foot, float wait) {
  if (waitrack) return;
  waitforNextStep = wait;
  // The cooldown starts before the checks below, so a touch that leaves no step, because steps are
  // off or the foot already has contact, still uses it up.
  StartSequence(WaitForStep(wait));
  Tracks = Copy(Tracks, true);
  Dust = Copy(Dust, true);
  WaterSplash = Copy(WaterSplash, false);
  if (!active || foot->hastrack) return;

  Vec3 at = foot->transform().position();
  Vec3 down = -transform().up();
  const std::vector<std::shared_ptr<engine::AudioClip>>* sounds = nullptr;
  engine::RaycastHit hit;
  // Ground is tried first and wins where both masks would be hit; the ray reaches 1 unit along the
  // character's own down direction.
  if (engine::Physics::Raycast(at, down, hit, 1, GroundLayer)) {
    // Takes the height from the hit and the rest from the foot, raised a little so the print does
    // not lie in the surface itself. A hit at height 2 with the default offset gives 2.0085.
    Vec3 spot{at.x, hit.point.y + trackOffset, at.z};
    // Tilts the foot's rotation by the smallest turn that brings its backward axis onto the
    // surface normal, so prints follow slopes and keep the foot's heading.
    engine::Quat surface =
        engine::Quat::FromToRotation(-foot->transform().forward(), hit.normal) * foot->transform().rotation();
    if (Tracks) Tracks->Emit(spot, surface.EulerAngles());
    if (Dust) {
      Dust->transform().SetPositionAndRotation(spot, surface);
      Dust->transform().Rotate({-90, 0, 0});
      Dust->Emit(DustParticles);
    }
    sounds = &clips;
  } else if (engine::Physics::Raycast(at, down, hit, 1, WaterMask)) {
    if (WaterSplash) {
      WaterSplash->transform().setPosition({at.x, hit.point.y + trackOffset, at.z});
      WaterSplash->Emit(DustParticles);
    }
    sounds = &WaterClips;
  } else {
    return;
  }
  // An empty clip list must be caught before an index is drawn; the particles have been emitted by
  // then either way.
  if (foot->StepAudio && !sounds->empty()) {
    foot->StepAudio->clip = (*sounds)[engine::Random::Index(sounds->size())];
    foot->StepAudio->Play();
  }
}
