#pragma once
// Puts the player's rickshaw back on the road when it has left the town's
// ground: fallen below it (off an edge no wall closed), or lying on its side
// for `stuckSeconds`. It lands on the road nearest to where it was (the
// navigation mesh's road areas), upright, keeping its heading, at rest, and
// the log says so. While the rickshaw is held kinematic (a cutscene, the
// phone) nothing is checked. Lives in the environment scene; without a
// GameManager it does nothing.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/vec.h"

namespace engine {
class GameObject;
}

class RoadRecovery : public engine::Behaviour {
 public:
  RK_COMPONENT(RoadRecovery, engine::Behaviour)

  float minHeight = -5;      // m: below this the rickshaw has fallen off the ground
  float stuckSeconds = 3;    // on its side this long is stuck
  float tiltLimit = 60;      // degrees from upright that count as on its side
  int roadAreaMask = 1;      // navigation areas that are road
  float searchRadius = 120;  // m around it where a road is looked for

  // ---- runtime ----
  int recoveries() const { return recoveries_; }

  // Puts it back now, saying why.
  void Recover(engine::GameObject& rikshaw, const char* why);

 private:
  void OnFrame() override;

  float onSide_ = 0;        // seconds it has lain on its side
  float groundY_ = 0;       // height of the ground it last stood on upright
  engine::Vec3 lastSafe_;   // where it last stood upright on the ground
  bool haveSafe_ = false;
  int recoveries_ = 0;
  double nextLookup_ = 0;   // when to look for a GameManager again
  engine::Ref<engine::GameObject> rikshaw_;
};
