#pragma once
// A particle effect as a model: it emits, ages and moves particles; the
// frontend draws the list. Emission while playing follows `rateOverTime`;
// Emit adds particles at once, playing or not. Particles live in world space
// (the effects of this game are dust, splashes and footprints left behind).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/assets/asset.h"
#include "platform/core/component.h"
#include "platform/math/quat.h"

namespace engine {

struct Particle {
  Vec3 position;
  Vec3 velocity;
  Vec3 rotation;  // Euler degrees
  float size = 1;
  Color color;
  float startLifetime = 1;
  float remainingLifetime = 1;
};

class ParticleSystem final : public Behaviour {
 public:
  RK_COMPONENT(ParticleSystem, Behaviour)

  bool playOnAwake = true;
  bool looping = true;
  float duration = 5;        // seconds of one emission cycle
  float startLifetime = 1;   // seconds
  float startSpeed = 5;      // m/s along the system's forward, spread in a cone
  float startSize = 1;
  Color startColor;
  float gravityModifier = 0;
  float rateOverTime = 10;   // particles per second while playing
  int maxParticles = 1000;
  float coneAngle = 25;      // degrees of spread around forward
  std::shared_ptr<Material> material;

  // ---- runtime ----
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  bool isAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  float time() const { return time_; }

  void Play();
  // Stops emitting; live particles finish their lives.
  void Stop();
  void Clear();
  void Emit(int count);
  // One particle at a world position with a rotation (Euler degrees).
  void Emit(Vec3 position, Vec3 eulerRotation);
  void Simulate(float dt);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Spawn(Vec3 position, Vec3 rotation);
  Vec3 RandomDirection();
  float Random01();

  bool playing_ = false;
  bool emitting_ = false;
  float time_ = 0;
  float emitDebt_ = 0;
  uint32_t seed_ = 0x9e3779b9u;
  std::vector<Particle> particles_;
};

}  // namespace engine
