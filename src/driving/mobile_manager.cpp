/*
 * Moves the phone between its screens by switching objects on and off, and ties each ride offer to
 * a task of the current activity. MobButtonClick opens the phone and holds the rickshaw;
 * acceptRide shows the app, and mapButton closes everything and starts the task. cancelRide skips
 * the offer instead. Both mapButton and cancelRide release the rickshaw and advance the shared
 * counter, so an offer must end in just one of them.
 */
#include "driving/mobile_manager.h"

#include "core/game_manager.h"
#include "driving/fuel_manager.h"
#include "driving/mobile_controller.h"
#include "missions/activity.h"
#include "missions/activity_manager.h"
#include "missions/ride_task.h"
#include "platform/core/engine.h"
#include "platform/core/exceptions.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"
#include "platform/physics/rigidbody.h"

RK_REGISTER(mobileManager)

void mobileManager::Describe(engine::TypeBuilder<mobileManager>& b) {
  b.Field("mobButton", &mobileManager::mobButton)
      .Field("mobilePanel", &mobileManager::mobilePanel)
      .Field("ridePopUp", &mobileManager::ridePopUp)
      .Field("MobApp", &mobileManager::MobApp)
      .Field("AppmainObj", &mobileManager::AppmainObj)
      .Field("counter", &mobileManager::counter)
      .Field("tutorial", &mobileManager::tutorial)
      .Field("activityManager", &mobileManager::activityManager)
      .Field("tutorialPanels", &mobileManager::tutorialPanels);
  b.Op("MobButtonClick", &mobileManager::MobButtonClick)
      .Op("acceptRide", &mobileManager::acceptRide)
      .Op("cancelRide", &mobileManager::cancelRide)
      .Op("mapButton", &mobileManager::mapButton)
      .Op("CheckOnpump", &mobileManager::CheckOnpump)
      .Op("Mobileuitrue", &mobileManager::Mobileuitrue)
      .Op("On_Firsttutorial", &mobileManager::On_Firsttutorial)
      .Op("TutorialPref", &mobileManager::TutorialPref);
}

namespace {
engine::PrefsStore& Prefs() { return engine::Engine::Current().prefs(); }
}  // namespace

void mobileManager::OnCreate() {
  LazyInstance<mobileManager>::Claim(this);
}

void mobileManager::OnStart() { activityManager = ActivityManager::Instance(); }

void mobileManager::SetRikshawHeld(bool held) {
  auto* body = GameManager::Instance()->Rikshaw->GetComponent<engine::Rigidbody>();
  // A rickshaw without a rigidbody raises a null-reference error here.
  if (!body) engine::ThrowNullReference();
  body->setIsKinematic(held);
}

void mobileManager::MobButtonClick() {
  // The hint inside the phone shows only on the first activity, before any offer is handled and
  // while the saved tutorial count is still 0.
  if (Prefs().GetInt("Activity", 0) == 0 && counter == 0 && Prefs().GetInt("tutorial", 0) == 0)
    engine::At(tutorialPanels, 1)->SetActive(true);
  SetRikshawHeld(true);
  mobilePanel->SetActive(true);
}

void mobileManager::acceptRide() {
  ridePopUp->SetActive(false);
  MobApp->SetActive(true);
}

void mobileManager::cancelRide() {
  counter += 1;
  mobilePanel->SetActive(false);
  mobButton->SetActive(false);
  engine::At(tutorialPanels, 1)->SetActive(false);
  SetRikshawHeld(false);
  auto rides = activityManager->currentActivity->Rides;
  // counter has already moved past the cancelled offer, so equality means it was the last. With
  // three tasks, cancelling the third makes it 3 and fails the activity. Rides started by
  // mapButton are counted too.
  if (counter == static_cast<int>(rides->task.size())) {
    activityManager->currentActivityFailed("You Cancelled all Rides there are no further Rides");
    return;
  }
  // The phone button was hidden above and returns after 10 seconds; when the last ride is
  // cancelled, this line is not reached.
  MobileController::Instance()->enableMobileButton(10);
}

void mobileManager::mapButton() {
  mobilePanel->SetActive(false);
  mobButton->SetActive(false);
  MobApp->SetActive(false);
  ridePopUp->SetActive(true);
  engine::At(tutorialPanels, 1)->SetActive(false);
  SetRikshawHeld(false);
  // The task must start before counter moves on: at counter 0 this starts task 0, and the next
  // offer is 1.
  activityManager->startTask(counter);
  counter += 1;
}

void mobileManager::CheckOnpump(bool st) {
  // Both objects must be switched on themselves; otherwise the call leaves AppmainObj as it was,
  // whatever st is. Mobileuitrue shows it without these conditions.
  if (FuelManager::instance->Fuelfillingpanel->activeSelf() && mobButton->activeSelf()) AppmainObj->SetActive(st);
}

void mobileManager::Mobileuitrue() { AppmainObj->SetActive(true); }

void mobileManager::On_Firsttutorial() { StartSequence(FirstTutorialLater()); }

engine::Sequence mobileManager::FirstTutorialLater() {
  engine::WaitSeconds wait{5};
  co_await wait;
  engine::At(tutorialPanels, 0)->SetActive(true);
}

void mobileManager::TutorialPref() {
  tutorial = 1;
  // The saved count is what MobButtonClick reads, so raising it above 0 ends the hint in later
  // scenes as well.
  Prefs().SetInt("tutorial", Prefs().GetInt("tutorial", 0) + 1);
}
