#pragma once
// For an in-house ad entry inside a scrolling list (the level list): the
// entry leaves the list when created and takes its old place again only
// once its slot has an app to show, so a slot without apps leaves no gap.
// Needs an enclosing ScrollRect and a CrossPromoController on its object.

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {
class ScrollRect;
}
class CrossPromoController;

class LevelsAdsHandler : public engine::Behaviour {
 public:
  RK_COMPONENT(LevelsAdsHandler, engine::Behaviour)

  // ---- runtime state (not saved) ----
  engine::Ref<engine::ScrollRect> m_ScrollRect;
  engine::Ref<CrossPromoController> m_ScrollViewAdd;
  int c = 0;  // sibling position at creation

 private:
  void OnCreate() override;
  engine::Sequence WaitForApp();
};
