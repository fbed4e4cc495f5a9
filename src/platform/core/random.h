#pragma once
// The game's random numbers: one generator per engine, seeded the same each
// run unless the command line gives a seed, so runs and replays repeat.
// Whatever changes the game draws through it (traffic, the HUD's pick of a
// level, the services' picks, story poses); a replay records the seed and
// the number of draws is part of the state it compares.

#include <cstddef>
#include <cstdint>
#include <random>

#include "platform/core/engine.h"

namespace engine {

class Random final : public EngineModule {
 public:
  static constexpr uint32_t kDefaultSeed = 1987;

  // The generator as a standard uniform random bit generator, for the
  // <random> distributions: Random::Source rng; pick(rng);
  struct Source {
    using result_type = uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0xffffffffu; }
    result_type operator()();
  };

  // From min to max, both included.
  static int Range(int min, int max);
  static float Range(float min, float max);
  // A uniform index in [0, n); 0 when n is 0.
  static size_t Index(size_t n);
  static void Seed(uint32_t seed);

  static uint32_t seed() { return Get().seed_; }
  // Numbers drawn since the last Seed.
  static uint64_t draws() { return Get().draws_; }

 private:
  static Random& Get() { return Engine::Current().Module<Random>(); }
  std::mt19937 rng_{kDefaultSeed};
  uint32_t seed_ = kDefaultSeed;
  uint64_t draws_ = 0;
};

}  // namespace engine
