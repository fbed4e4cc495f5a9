/*
 * Keeps the list of playing directors and advances each live one per AfterSequences call. Remove
 * only blanks a slot, so a director may leave while the list is being walked.
 */
#include "platform/timeline/timeline_system.h"

#include <algorithm>

#include "platform/timeline/playable_director.h"

namespace engine {

void TimelineSystem::Add(PlayableDirector* d) {
  if (std::find(playing_.begin(), playing_.end(), d) == playing_.end()) playing_.push_back(d);
}

void TimelineSystem::Remove(PlayableDirector* d) {
  auto it = std::find(playing_.begin(), playing_.end(), d);
  if (it != playing_.end()) *it = nullptr;  // compacted after the walk
}

void TimelineSystem::ComponentDestroyed(Component* c) {
  if (auto* d = dynamic_cast<PlayableDirector*>(c)) Remove(d);
}

void TimelineSystem::AfterSequences(float dt) {
  float unscaled = Engine::Current().unscaledDeltaTime();
  // Directors started by another's hooks wait for the next frame.
  size_t n = playing_.size();
  // Indexing survives a push_back that reallocates the vector while a director's hook runs; an
  // iterator would not.
  for (size_t i = 0; i < n; ++i) {
    PlayableDirector* d = playing_[i];
    if (!d) continue;
    Engine::Safe([&] { d->Advance(dt, unscaled); });
  }
  std::erase(playing_, nullptr);
}

}  // namespace engine
