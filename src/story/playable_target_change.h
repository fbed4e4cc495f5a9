#pragma once
// Rebinds tracks of a cutscene by name: entry i of AnimatorOfReplaceThings
// becomes the binding of every track named by entry i of ChangeTargetNames.

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class Animator;
class PlayableDirector;
}  // namespace engine

class PlayableTargetChange : public engine::Behaviour {
 public:
  RK_COMPONENT(PlayableTargetChange, engine::Behaviour)

  engine::Ref<engine::PlayableDirector> Playables;
  std::vector<std::string> ChangeTargetNames;
  std::vector<engine::Ref<engine::Animator>> AnimatorOfReplaceThings;

  void ChangePlayableTargets();
};
