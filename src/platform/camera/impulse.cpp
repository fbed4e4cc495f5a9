/*
 * Keeps a list of fading impulses in the camera system and sums them into a position offset. A
 * source appends an entry stamped with the game time and a new seed; a listener reads the list
 * through impulses(), which first erases expired entries. The offset depends on the clock, the
 * entries and the gain, with no other state kept between calls.
 */
#include <cmath>

#include "platform/camera/camera_system.h"
#include "platform/camera/impulse_listener.h"
#include "platform/camera/impulse_source.h"
#include "platform/core/type_builder.h"

namespace engine {

RK_REGISTER(ImpulseSource)
RK_REGISTER(ImpulseListener)

void ImpulseSource::Describe(TypeBuilder<ImpulseSource>& b) {
  b.Field("amplitude", &ImpulseSource::amplitude).Field("duration", &ImpulseSource::duration);
  b.Op("GenerateImpulse", &ImpulseSource::GenerateImpulse);
}

void ImpulseSource::GenerateImpulse() { Engine::Current().Module<CameraSystem>().AddImpulse(amplitude, duration); }

void ImpulseListener::Describe(TypeBuilder<ImpulseListener>& b) { b.Field("gain", &ImpulseListener::gain); }

Vec3 ImpulseListener::Offset() const {
  auto* sys = Engine::Current().FindModule<CameraSystem>();
  if (!sys) return {};
  double now = Engine::Current().time();
  Vec3 sum;
  for (const Impulse& im : sys->impulses()) {
    float age = static_cast<float>(now - im.start);
    // A duration of zero or less counts as already over, which also avoids dividing by zero.
    float u = im.duration > 0 ? age / im.duration : 1;
    if (u < 0 || u >= 1) continue;
    // The fade is quadratic: halfway through, an amplitude of 0.3 at gain 1 is down to 0.075.
    float envelope = (1 - u) * (1 - u);
    // Three incommensurate wobbles per impulse, phased by its seed.
    float p = static_cast<float>(im.seed) * 1.7f;
    Vec3 wobble{std::sin(age * 37.0f + p), std::sin(age * 41.0f + p * 2.3f) * 0.8f, std::sin(age * 29.0f + p * 0.7f) * 0.5f};
    sum += wobble * (im.amplitude * gain * envelope);
  }
  return sum;
}

void CameraSystem::AddImpulse(float amplitude, float duration) {
  impulses_.push_back({Engine::Current().time(), amplitude, duration, nextSeed_++});
}

const std::vector<Impulse>& CameraSystem::impulses() {
  double now = Engine::Current().time();
  std::erase_if(impulses_, [&](const Impulse& im) { return now - im.start >= im.duration; });
  return impulses_;
}

}  // namespace engine
