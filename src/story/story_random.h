#pragma once
// The random numbers of people's poses and ragdolls: one generator per run
// of the game, seeded the same each run, so runs and replays repeat.

#include <random>

#include "platform/core/engine.h"

class StoryRandom final : public engine::EngineModule {
 public:
  // From min to max, both included.
  static int Range(int min, int max);
  static float Range(float min, float max);

 private:
  std::mt19937 rng_{1987};
};
