#pragma once
// The in-game phone: its button, screen, ride offer and ride app, and the
// two phone tutorial hints. Offer number `counter` is ride task number
// `counter` of the current level. While the phone is open the rickshaw's
// body is kinematic (held still). One per gameplay scene.

#include <vector>

#include "core/instance.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace engine {
class GameObject;
}
class ActivityManager;

class mobileManager : public engine::Behaviour {
 public:
  RK_COMPONENT(mobileManager, engine::Behaviour)

  engine::Ref<engine::GameObject> mobButton;    // the phone button on the HUD
  engine::Ref<engine::GameObject> mobilePanel;  // the phone screen
  engine::Ref<engine::GameObject> ridePopUp;    // the ride offer
  engine::Ref<engine::GameObject> MobApp;       // the ride app after accepting
  engine::Ref<engine::GameObject> AppmainObj;   // hidden while the fuel offer is open
  int counter = 0;                              // offers handled; index of the next one
  std::vector<engine::Ref<engine::GameObject>> tutorialPanels;  // 0: first hint, 1: inside the phone

  // ---- runtime ----
  int tutorial = 0;                               // 1 once the phone tutorial is marked done
  engine::Ref<ActivityManager> activityManager;  // taken at scene start

  static engine::Ref<mobileManager> Instance() { return LazyInstance<mobileManager>::Get(); }

  void MobButtonClick();
  void acceptRide();
  void cancelRide();
  void mapButton();
  void CheckOnpump(bool st);
  void Mobileuitrue();
  void On_Firsttutorial();
  void TutorialPref();

 private:
  void OnCreate() override;
  void OnStart() override;
  void SetRikshawHeld(bool held);
  engine::Sequence FirstTutorialLater();
};
