/*
 * Swaps the tutorial's button set with the real controls held by TutorialManager, and turns the
 * set's needle while it is needed. DummyControlsOn shows the set and hides the real controls;
 * AfterTutorialtriggerOncontrols does the reverse, then switches on the fuel drain and asks for
 * the first phone hint. TutorialPref blocks a later DummyControlsOn by setting the flag it checks.
 */
#include "driving/dummy_controls.h"

#include "core/game_manager.h"
#include "driving/fuel_manager.h"
#include "driving/mobile_manager.h"
#include "driving/speed_display.h"
#include "driving/tutorial_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/core/type_builder.h"
#include "platform/persist/prefs_store.h"
#include "platform/text/format.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/vehicle/vehicle_controller.h"

RK_REGISTER(DummyControls)

void DummyControls::Describe(engine::TypeBuilder<DummyControls>& b) {
  b.Field("dummyControls", &DummyControls::dummyControls)
      .Field("Gasbtn", &DummyControls::Gasbtn)
      .Field("ReverseBtn", &DummyControls::ReverseBtn)
      .Field("HandBrakeBtn", &DummyControls::HandBrakeBtn)
      .Field("LeftBtn", &DummyControls::LeftBtn)
      .Field("LeftIndicator", &DummyControls::LeftIndicator)
      .Field("RightBtn", &DummyControls::RightBtn)
      .Field("Rightindicator", &DummyControls::Rightindicator)
      .Field("HornBtn", &DummyControls::HornBtn)
      .Field("tutorial", &DummyControls::tutorial)
      .Field("KMH_Needle", &DummyControls::KMH_Needle)
      .Field("KMHNeedleRotation", &DummyControls::KMHNeedleRotation);
  b.Op("DummyControlsOn", &DummyControls::DummyControlsOn)
      .Op("TutorialPref", &DummyControls::TutorialPref)
      .Op("AfterTutorialtriggerOncontrols", &DummyControls::AfterTutorialtriggerOncontrols)
      .Op("DummyControlsOff", &DummyControls::DummyControlsOff);
}

void DummyControls::OnCreate() {
  instance.Claim(this);
}

void DummyControls::OnFrame() {
  auto tm = TutorialManager::instance;
  // The real controls count as missing when there is no TutorialManager or its Contrlos is unset.
  // The needle then keeps updating even with the tutorial set hidden; otherwise it updates only
  // while the set is active in the hierarchy.
  bool realControlsMissing = !tm || !tm->Contrlos;
  if (!(dummyControls && dummyControls->activeInHierarchy()) && !realControlsMissing) return;
  auto* vehicle = engine::VehicleController::ActivePlayer();
  // The tutorial set expects a vehicle; without one there is nothing to show.
  if (!vehicle || !KMH_Needle) return;
  KMHNeedleRotation = ShowSpeedOnNeedle(*vehicle, *KMH_Needle);
}

void DummyControls::DummyControlsOn() {
  // This tests the component's own field, not the saved count: no method here loads the pref into
  // it.
  if (tutorial != 0) return;
  engine::Log::Info("Before" + engine::text::Int(tutorial));
  dummyControls->SetActive(true);
  TutorialManager::instance->Contrlos->SetActive(false);
}

void DummyControls::TutorialPref() {
  tutorial = 1;
  auto& prefs = engine::Engine::Current().prefs();
  // The pref is a running count, so a second call stores 2 while the field stays at 1.
  // mobileManager keeps its own count under "tutorial", with a small t.
  prefs.SetInt("Tutorial", prefs.GetInt("Tutorial", 0) + 1);
  engine::Log::Info("After" + engine::text::Int(tutorial));
}

void DummyControls::AfterTutorialtriggerOncontrols() {
  dummyControls->SetActive(false);
  TutorialManager::instance->Contrlos->SetActive(true);
  FuelManager::instance->Fuelslider->gameObject().SetActive(true);
  // FuelManager::OnFrame leaves the gauge alone until this flag is set.
  FuelManager::instance->IsfuelConsume = true;
  FuelManager::instance->coins->SetActive(true);
  GameManager::Instance()->TukTukcontrols(false);
  // The hint does not appear at once: On_Firsttutorial starts a sequence that waits 5 seconds
  // first.
  mobileManager::Instance()->On_Firsttutorial();
}

void DummyControls::DummyControlsOff() { dummyControls->SetActive(false); }
