#pragma once
// Level script hooks: operations that hook lists (activity hooks, trigger
// hooks, cutscene signals) call to switch objects they hold no reference
// to, each forwarding to one of the scene's global instances. No code calls
// them.

#include <string>

#include "platform/core/component.h"

namespace engine {
class Transform;
}

class Instancemanager : public engine::Behaviour {
 public:
  RK_COMPONENT(Instancemanager, engine::Behaviour)

  void PlayerPosition(engine::Transform* pos);
  void TukTukOnPause(bool status);
  void Rcccamerastatus(bool st);
  void Maincamerastatus(bool st);
  void TukTukOnof(bool st);
  void Hinttext(std::string text);
  void DroptimelineDir();
  void PicktimelineDir();
  void ShowControls(bool status);
  void CrashDetectionTrue(bool status);
  void TyreRotate(bool rotate);

  // Passenger k of the rickshaw's table, by level and order in the level.
  void PassngerLvl1_1(bool st) { Passenger(0, st); }
  void PassengerLvl1_2(bool st) { Passenger(1, st); }
  void passengerLvl2_1(bool st) { Passenger(2, st); }
  void passengerLvl2_2(bool st) { Passenger(3, st); }
  void passengerLvl3_1(bool st) { Passenger(4, st); }
  void passengerLvl3_2(bool st) { Passenger(5, st); }
  void passengerLvl4_1(bool st) { Passenger(6, st); }
  void passengerLvl4_2(bool st) { Passenger(7, st); }
  void passengerLvl4_3(bool st) { Passenger(8, st); }
  void passengerLvl5_1(bool st) { Passenger(9, st); }
  void passengerLvl5_2(bool st) { Passenger(10, st); }
  void passengerLvl5_3(bool st) { Passenger(11, st); }

 private:
  void Passenger(int k, bool st);
};
