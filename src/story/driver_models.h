#pragma once
// The one rule for the chosen driver, wherever a model is shown or bound:
// "Driver" 1 is the male model (entry 1), any other value the female one
// (entry 0).

#include <string>
#include <vector>

#include "platform/core/ref.h"

namespace engine {
class GameObject;
class PlayableDirector;
}  // namespace engine

namespace driver_models {

// Entry 1 for driver 1, else entry 0; null (logged with `owner`) when the list is too short.
engine::GameObject* Model(const std::vector<engine::Ref<engine::GameObject>>& models, int driver,
                          const std::string& owner);
// Binds every "driver" track of `d` to that model.
void BindDriverTracks(engine::PlayableDirector& d, const std::vector<engine::Ref<engine::GameObject>>& models,
                      int driver, const std::string& owner);

}  // namespace driver_models
