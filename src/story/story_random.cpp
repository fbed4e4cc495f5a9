#include "story/story_random.h"

#include <cstdint>
#include <random>

#include "platform/core/engine.h"

namespace {
std::mt19937& Generator() {
  static std::mt19937 rng;
  static uint64_t run = 0;
  if (run != engine::Engine::RunId()) {
    run = engine::Engine::RunId();
    rng.seed(1987);
  }
  return rng;
}
}  // namespace

int StoryRandom::Range(int min, int max) {
  std::uniform_int_distribution<int> d(min, max);
  return d(Generator());
}

float StoryRandom::Range(float min, float max) {
  std::uniform_real_distribution<float> d(min, max);
  return d(Generator());
}
