/*
 * Shows and hides the real driving controls on request, and claims the static instance at creation
 * so that other components can reach it.
 */
#include "driving/tutorial_manager.h"

#include "driving/dummy_controls.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"

RK_REGISTER(TutorialManager)

void TutorialManager::Describe(engine::TypeBuilder<TutorialManager>& b) {
  b.Field("Contrlos", &TutorialManager::Contrlos).Field("AllControls", &TutorialManager::AllControls);
  b.Op("Offcontrols", &TutorialManager::Offcontrols).Op("Onncontrols", &TutorialManager::Onncontrols);
}

void TutorialManager::OnCreate() {
  instance.Claim(this);
}

// Hiding depends on the tutorial value, while Onncontrols shows the controls unconditionally.
void TutorialManager::Offcontrols() {
  if (DummyControls::instance->tutorial == 0) Contrlos->SetActive(false);
}

void TutorialManager::Onncontrols() { Contrlos->SetActive(true); }
