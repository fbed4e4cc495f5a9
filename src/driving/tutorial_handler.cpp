/*
 * Steps the player through the controls tutorial by switching objects owned by several HUD and
 * tutorial managers. OnDummyControls is the branching point: it either sets up the lesson or goes
 * straight to normal play with a delayed hint. The remaining hooks show single buttons, swap the
 * control sets or pass a call on. The managers are used without checks, so they must exist before
 * a hook runs.
 */
#include "driving/tutorial_handler.h"

#include "driving/dummy_controls.h"
#include "driving/fuel_manager.h"
#include "driving/tutorial_manager.h"
#include "driving/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

RK_REGISTER(TutorialHandler)

void TutorialHandler::Describe(engine::TypeBuilder<TutorialHandler>& b) {
  b.Field("TutorialTriggers", &TutorialHandler::TutorialTriggers)
      .Field("fuelslider", &TutorialHandler::fuelslider)
      .Field("st_ubertutorial", &TutorialHandler::st_ubertutorial);
  b.Op("OnDummyControls", &TutorialHandler::OnDummyControls)
      .Op("OffControlsrcc", &TutorialHandler::OffControlsrcc)
      .Op("OnnControlsrcc", &TutorialHandler::OnnControlsrcc)
      .Op("OffDummyControls", &TutorialHandler::OffDummyControls)
      .Op("Reverse", &TutorialHandler::Reverse)
      .Op("Brake", &TutorialHandler::Brake)
      .Op("Right", &TutorialHandler::Right)
      .Op("left", &TutorialHandler::left)
      .Op("horn", &TutorialHandler::horn)
      .Op("TutorialPref", &TutorialHandler::TutorialPref);
}

namespace {
// A missing key reads as 0, so a new player gets the tutorial.
bool TutorialPending() { return engine::Engine::Current().prefs().GetInt("Tutorial", 0) == 0; }
}  // namespace

void TutorialHandler::OnDummyControls() {
  if (TutorialPending()) {
    DummyControls::instance->DummyControlsOn();
    // Offcontrols makes its own test of DummyControls' tutorial value, so the real controls are
    // hidden only when that is 0 as well.
    TutorialManager::instance->Offcontrols();
    TutorialTriggers->SetActive(true);
    // The text only: the hint panel stays closed.
    UIManager::Instance()->hinttext->text = "Follow pop up instructions on Buttons";
    return;
  }
  StartSequence(ShowUberHintLater(2));
  fuelslider->SetActive(true);
  // The coin counter is otherwise shown only by the end of the first tutorial.
  FuelManager::instance->coins->SetActive(true);
  TutorialTriggers->SetActive(false);
  FuelManager::instance->IsfuelConsume = true;
}

// The delay is taken by value because the coroutine outlives the call that starts it; its frame
// keeps its own copy across the wait.
engine::Sequence TutorialHandler::ShowUberHintLater(float delay) {
  engine::WaitSeconds wait{delay};
  co_await wait;
  st_ubertutorial->SetActive(true);
}

void TutorialHandler::OffControlsrcc() {
  if (TutorialPending()) TutorialManager::instance->Offcontrols();
}

// Does not look at the preference, so it restores the real controls and shows the gauge whatever
// is stored. The hint follows after 5 seconds, against 2 on the short path.
void TutorialHandler::OnnControlsrcc() {
  TutorialManager::instance->Onncontrols();
  DummyControls::instance->DummyControlsOff();
  fuelslider->SetActive(true);
  StartSequence(ShowUberHintLater(5));
}

void TutorialHandler::OffDummyControls() { DummyControls::instance->DummyControlsOff(); }

// This hook and the four after it each reveal one button and leave the others as they are, so they
// can be called in any order.
void TutorialHandler::Reverse() { DummyControls::instance->ReverseBtn->gameObject().SetActive(true); }
void TutorialHandler::Brake() { DummyControls::instance->HandBrakeBtn->gameObject().SetActive(true); }
void TutorialHandler::Right() { DummyControls::instance->Rightindicator->gameObject().SetActive(true); }
void TutorialHandler::left() { DummyControls::instance->LeftIndicator->gameObject().SetActive(true); }
void TutorialHandler::horn() { DummyControls::instance->HornBtn->gameObject().SetActive(true); }

void TutorialHandler::TutorialPref() { DummyControls::instance->TutorialPref(); }
