#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace engine {

class Animator;

// Updates every enabled Animator once per frame, after the frame callbacks.
class AnimationSystem final : public EngineModule {
 public:
  void Frame(float dt) override;
  void ComponentDestroyed(Component* c) override;
  void Add(Animator* a);
  void Remove(Animator* a);

 private:
  std::vector<Animator*> animators_;
  std::vector<Handle> live_;  // kept between frames so a frame allocates nothing
};

}  // namespace engine
