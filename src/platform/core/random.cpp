/*
 * Draws numbers through Source, which holds no state: it steps the current engine's generator and
 * counts the step, so a temporary Source per call is enough.
 */
#include "platform/core/random.h"

namespace engine {

Random::Source::result_type Random::Source::operator()() {
  Random& r = Get();
  ++r.draws_;
  return static_cast<result_type>(r.rng_());
}

int Random::Range(int min, int max) {
  Source rng;
  return std::uniform_int_distribution<int>(min, max)(rng);
}

float Random::Range(float min, float max) {
  Source rng;
  return std::uniform_real_distribution<float>(min, max)(rng);
}

size_t Random::Index(size_t n) {
  // Returns before n - 1 can wrap round to the largest size_t; nothing is drawn, so draws() stays
  // the same.
  if (n == 0) return 0;
  Source rng;
  return std::uniform_int_distribution<size_t>(0, n - 1)(rng);
}

void Random::Seed(uint32_t seed) {
  Random& r = Get();
  r.rng_.seed(seed);
  r.seed_ = seed;
  r.draws_ = 0;
}

}  // namespace engine
