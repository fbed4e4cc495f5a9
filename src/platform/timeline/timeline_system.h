#pragma once
// Advances the playing directors once a frame, after the timed sequences.
// Only playing directors are visited, so idle ones cost nothing.

#include <vector>

#include "platform/core/engine.h"

namespace engine {

class PlayableDirector;

class TimelineSystem final : public EngineModule {
 public:
  void AfterSequences(float dt) override;
  void ComponentDestroyed(Component* c) override;
  void Add(PlayableDirector* d);
  void Remove(PlayableDirector* d);
  size_t playing() const { return playing_.size(); }

 private:
  std::vector<PlayableDirector*> playing_;
};

}  // namespace engine
