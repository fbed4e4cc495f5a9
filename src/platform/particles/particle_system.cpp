/*
 * Runs particle effects on the CPU. An enabled system adds itself to the ParticleSystems list,
 * whose Frame calls Simulate on it with the frame's time step; OnDisable takes it off and drops
 * its particles. Simulate ages and moves what is alive before it emits, so new particles first
 * move in the next step. Both forms of Emit end in Spawn, which sets the start values and holds
 * the cap.
 */
#include "platform/particles/particle_system.h"
#include "platform/particles/particle_systems.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

namespace engine {

RK_REGISTER(ParticleSystem)

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& b) {
  b.Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("looping", &ParticleSystem::looping)
      .Field("duration", &ParticleSystem::duration)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("coneAngle", &ParticleSystem::coneAngle)
      .Field("material", &ParticleSystem::material);
  b.Op("Play", &ParticleSystem::Play).Op("Stop", &ParticleSystem::Stop).Op("Clear", &ParticleSystem::Clear);
  b.Op("Emit", static_cast<void (ParticleSystem::*)(int)>(&ParticleSystem::Emit));
}

void ParticleSystem::Play() {
  // A start from rest rewinds the cycle; Play on a system still playing keeps time_ and only turns
  // emission back on after a Stop.
  if (!playing_) time_ = 0;
  playing_ = true;
  emitting_ = true;
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  Vec3 at = transform().position();
  Vec3 rot = transform().eulerAngles();
  for (int i = 0; i < count; ++i) Spawn(at, rot);
}

void ParticleSystem::Emit(Vec3 position, Vec3 eulerRotation) { Spawn(position, eulerRotation); }

// seed_ must never be zero, since xorshift maps zero to zero; from a nonzero start it cannot get
// there.
float ParticleSystem::Random01() {
  // xorshift: repeatable runs, no global state.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return static_cast<float>(seed_ & 0xffffff) / static_cast<float>(0x1000000);
}

Vec3 ParticleSystem::RandomDirection() {
  float spread = coneAngle * Random01();
  float around = 360 * Random01();
  // The rightmost turn acts first: tilt away from forward by up to coneAngle, spin that tilt
  // around forward, then turn into the system's own rotation.
  Quat q = transform().rotation() * Quat::AngleAxis(around, Vec3::Forward()) * Quat::AngleAxis(spread, Vec3::Right());
  return q * Vec3::Forward();
}

void ParticleSystem::Spawn(Vec3 position, Vec3 rotation) {
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  p.position = position;
  p.velocity = RandomDirection() * startSpeed;
  p.rotation = rotation;
  p.size = startSize;
  p.color = startColor;
  p.startLifetime = p.remainingLifetime = startLifetime;
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  Vec3 g = Vec3{0, -9.81f, 0} * gravityModifier;
  for (Particle& p : particles_) {
    p.remainingLifetime -= dt;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.remainingLifetime <= 0; }),
                   particles_.end());
  if (!playing_) return;
  time_ += dt;
  if (emitting_) {
    // Fractions carry over between steps: at 10 per second and a dt of 0.016 the debt grows by
    // 0.16, so the seventh step emits one particle and keeps 0.12.
    emitDebt_ += rateOverTime * dt;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    Emit(n);
  }
  if (time_ >= duration) {
    if (looping) {
      // Keeps the overshoot, so 5.02 in a 5 second cycle goes on at 0.02. The floor avoids fmod by
      // zero, which gives NaN.
      time_ = std::fmod(time_, std::max(duration, 1e-3f));
    } else {
      emitting_ = false;
      if (particles_.empty()) playing_ = false;
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::OnEnable() {
  Engine::Current().Module<ParticleSystems>().Add(this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  if (Engine* e = Engine::CurrentOrNull())
    if (auto* m = e->FindModule<ParticleSystems>()) m->Remove(this);
  playing_ = false;
  emitting_ = false;
  particles_.clear();
}

void ParticleSystems::Add(ParticleSystem* p) {
  // A second entry would simulate the system twice a frame.
  if (std::find(systems_.begin(), systems_.end(), p) == systems_.end()) systems_.push_back(p);
}

void ParticleSystems::Remove(ParticleSystem* p) { systems_.erase(std::remove(systems_.begin(), systems_.end(), p), systems_.end()); }

void ParticleSystems::ComponentDestroyed(Component* c) {
  if (auto* p = dynamic_cast<ParticleSystem*>(c)) Remove(p);
}

void ParticleSystems::Frame(float dt) {
  std::vector<ParticleSystem*> live = systems_;
  for (ParticleSystem* p : live) p->Simulate(dt);
}

}  // namespace engine
