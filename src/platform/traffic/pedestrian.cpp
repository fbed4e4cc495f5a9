/*
 * OnStart fetches the agent and sets the first destination; after that OnFrame tests for arrival
 * and passes the next index to HeadFor, which changes target_ and the agent's destination
 * together.
 */
#include "platform/traffic/pedestrian.h"

#include "platform/animation/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/type_builder.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace engine {

RK_REGISTER(Pedestrian)
void Pedestrian::Describe(TypeBuilder<Pedestrian>& b) {
  b.Field("waypoints", &Pedestrian::waypoints).Field("reachDistance", &Pedestrian::reachDistance);
}

void Pedestrian::OnStart() {
  agent_ = gameObject().GetComponent<NavMeshAgent>();
  if (!waypoints.empty()) HeadFor(0);
}

void Pedestrian::HeadFor(int index) {
  target_ = index;
  if (agent_) agent_->SetDestination(waypoints[static_cast<size_t>(index)]);
}

void Pedestrian::OnFrame() {
  if (!agent_ || waypoints.empty()) return;
  if (!agent_->pathPending()) {
    Vec3 here = transform().position(), there = waypoints[static_cast<size_t>(target_)];
    // Height is left out of the distance, so a waypoint above or below the walker's origin can
    // still be reached.
    here.y = there.y;
    // The last corner of a path may stop a little short of the waypoint itself.
    if (Distance(here, there) <= reachDistance || agent_->remainingDistance() <= reachDistance) {
      // With 3 waypoints, leaving index 2 gives (2 + 1) % 3 = 0, which counts a lap.
      int next = (target_ + 1) % static_cast<int>(waypoints.size());
      if (next == 0) ++laps_;
      HeadFor(next);
    }
  }
  if (auto* anim = gameObject().GetComponent<Animator>()) anim->SetFloat("Speed", agent_->velocity().Magnitude());
}

}  // namespace engine
