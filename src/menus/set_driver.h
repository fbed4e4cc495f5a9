#pragma once
// Binds a cutscene's "driver" track to the chosen driver model at scene
// start ("Driver" 1 male, anything else female).

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class GameObject;
class PlayableDirector;
}  // namespace engine

class SetDriver : public engine::Behaviour {
 public:
  RK_COMPONENT(SetDriver, engine::Behaviour)

  engine::Ref<engine::PlayableDirector> timelineDir;    // required
  std::vector<engine::Ref<engine::GameObject>> Driver;  // 0 the female model, 1 the male

  // ---- runtime ----
  int driver = 0;

  void setDriver();

 private:
  void OnStart() override;
};
