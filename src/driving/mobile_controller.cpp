/*
 * Offers two small services to the phone code: a delayed return of the phone button, and a rating
 * kept in the saved prefs.
 */
#include "driving/mobile_controller.h"

#include "driving/mobile_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"

RK_REGISTER(MobileController)

void MobileController::Describe(engine::TypeBuilder<MobileController>& b) {
  b.Op("enableMobileButton", &MobileController::enableMobileButton).Op("addRating", &MobileController::addRating);
}

void MobileController::OnCreate() {
  LazyInstance<MobileController>::Claim(this);
}

void MobileController::enableMobileButton(float delaytime) { StartSequence(EnableLater(delaytime)); }

engine::Sequence MobileController::EnableLater(float delay) {
  engine::WaitSeconds wait{delay};
  co_await wait;
  // The manager is looked up after the wait, not when the delay was requested.
  mobileManager::Instance()->mobButton->SetActive(true);
}

void MobileController::addRating() {
  auto& prefs = engine::Engine::Current().prefs();
  float rating = prefs.GetFloat("rating", 0);
  // The limit is tested before adding. From 0, five calls reach 1 and further calls change
  // nothing.
  if (rating < 1) prefs.SetFloat("rating", rating + 0.2f);
}
