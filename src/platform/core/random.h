#pragma once
// The game's random numbers: one generator per engine, seeded the same each
// run, so runs and replays repeat. Whatever the game draws goes through it.

#include <cstdint>
#include <random>

#include "platform/core/engine.h"

namespace engine {

class Random final : public EngineModule {
 public:
  // From min to max, both included.
  static int Range(int min, int max);
  static float Range(float min, float max);
  static void Seed(uint32_t seed);

 private:
  static Random& Get() { return Engine::Current().Module<Random>(); }
  std::mt19937 rng_{1987};
};

}  // namespace engine
