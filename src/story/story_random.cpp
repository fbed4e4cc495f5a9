/*
 * Both overloads draw from one shared generator, so each draw shifts what later callers get; min
 * must not exceed max.
 */
#include "story/story_random.h"

int StoryRandom::Range(int min, int max) {
  std::uniform_int_distribution<int> d(min, max);
  return d(engine::Engine::Current().Module<StoryRandom>().rng_);
}

float StoryRandom::Range(float min, float max) {
  std::uniform_real_distribution<float> d(min, max);
  return d(engine::Engine::Current().Module<StoryRandom>().rng_);
}
