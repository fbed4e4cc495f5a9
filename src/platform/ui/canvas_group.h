#pragma once
// Fades and locks a UI subtree: alpha multiplies the children's colours;
// buttons below are only pressable while every group above them is
// interactable and blocks input.

#include "platform/core/component.h"

namespace engine {

class CanvasGroup final : public Behaviour {
 public:
  RK_COMPONENT(CanvasGroup, Behaviour)

  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // Product of the alphas of this object's groups and its parents' (what the frontend draws with).
  static float EffectiveAlpha(const GameObject& go);
  // Every group on the object and above it lets presses through.
  static bool AllowsInput(const GameObject& go);
  static bool AllowsInteraction(const GameObject& go);
};

}  // namespace engine
