#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace engine {

class ParticleSystem;

// Ages every live particle system once per frame, on game time.
class ParticleSystems final : public EngineModule {
 public:
  void Frame(float dt) override;
  void ComponentDestroyed(Component* c) override;
  void Add(ParticleSystem* p);
  void Remove(ParticleSystem* p);

 private:
  std::vector<ParticleSystem*> systems_;
};

}  // namespace engine
