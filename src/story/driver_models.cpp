/*
 * Turns a driver number into an entry of a model list and puts that entry on a timeline's driver
 * tracks.
 */
#include "story/driver_models.h"

#include "platform/core/log.h"
#include "platform/timeline/playable_director.h"

namespace driver_models {

engine::GameObject* Model(const std::vector<engine::Ref<engine::GameObject>>& models, int driver,
                          const std::string& owner) {
  // Driver 1 gives entry 1, while 0, 2 and -1 all give entry 0, so only a list that is too short
  // can fail.
  size_t i = driver == 1 ? 1 : 0;
  if (i < models.size()) return models[i].Get();
  engine::Log::Error(owner + ": driver model " + std::to_string(i) + " is outside the " + std::to_string(models.size()) +
                     " models");
  return nullptr;
}

void BindDriverTracks(engine::PlayableDirector& d, const std::vector<engine::Ref<engine::GameObject>>& models,
                      int driver, const std::string& owner) {
  engine::GameObject* m = Model(models, driver, owner);
  // Model has already logged the reason, and the tracks keep the bindings they had.
  if (!m) return;
  for (const engine::TimelineTrack& out : d.outputs())
    if (out.name == "driver") d.SetGenericBinding(out.name, m);
}

}  // namespace driver_models
