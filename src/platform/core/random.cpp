#include "platform/core/random.h"

namespace engine {

int Random::Range(int min, int max) {
  std::uniform_int_distribution<int> d(min, max);
  return d(Get().rng_);
}

float Random::Range(float min, float max) {
  std::uniform_real_distribution<float> d(min, max);
  return d(Get().rng_);
}

void Random::Seed(uint32_t seed) { Get().rng_.seed(seed); }

}  // namespace engine
