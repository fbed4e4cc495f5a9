#pragma once
// Counts the rickshaw's collisions with traffic ("Car"): each costs 10
// coins and adds 5 to the HUD crash meter; the twentieth fails the level.
// Sits on the player's rickshaw.

#include <memory>

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Slider;
class Text;
}  // namespace engine

class CrashDetection : public engine::Behaviour {
 public:
  RK_COMPONENT(CrashDetection, engine::Behaviour)

  engine::Ref<engine::Slider> CrashSlider;      // 0..100; hidden until the first counted crash
  engine::Ref<engine::Text> CrashPercenttext;
  bool detectCollisionCheck = false;           // count collisions only while set
  engine::Ref<engine::Animator> Anim;           // gets "Annoy"
  engine::Ref<engine::AudioSource> Audio;
  std::shared_ptr<engine::AudioClip> Crashsound;

  static inline InstanceField<CrashDetection> crashDetection;

  void OnCollisionEnter(const engine::Collision& collision) override;

 private:
  void OnCreate() override;
};
