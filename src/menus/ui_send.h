#pragma once
// Placed on menu-style interface pieces that also appear in a gameplay
// scene: when its scene starts in a gameplay scene (one with a GameManager)
// it moves its object under the HUD's controls group, drawn on top of its
// siblings, and then removes itself. Elsewhere it does nothing.

#include "platform/core/component.h"

namespace engine {
class Transform;
}

class UiSend : public engine::Behaviour {
 public:
  RK_COMPONENT(UiSend, engine::Behaviour)

  // The transform of UIManager.Instance's ControlsGroup, or null when the
  // scene has no HUD or the HUD has no controls group.
  static engine::Transform* HudControlsGroup();

 private:
  void OnStart() override;
};
