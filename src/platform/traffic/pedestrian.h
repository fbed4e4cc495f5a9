#pragma once
// A walker of the traffic kit: goes round its waypoints for ever on the
// navigation mesh (its NavMeshAgent does the walking, in the agent's areas),
// and tells its Animator how fast it goes ("Speed"), so the walk plays while
// it moves and it stands when it cannot.

#include <vector>

#include "platform/core/component.h"
#include "platform/math/vec.h"

namespace engine {

class NavMeshAgent;

class Pedestrian final : public Behaviour {
 public:
  RK_COMPONENT(Pedestrian, Behaviour)

  std::vector<Vec3> waypoints;  // world space, walked in order, then from the first again
  float reachDistance = 0.8f;   // m: close enough to a waypoint to head for the next

  // ---- runtime ----
  int target() const { return target_; }
  int laps() const { return laps_; }

  void OnStart() override;
  void OnFrame() override;

 private:
  void HeadFor(int index);
  NavMeshAgent* agent_ = nullptr;
  int target_ = 0;
  int laps_ = 0;
};

}  // namespace engine
