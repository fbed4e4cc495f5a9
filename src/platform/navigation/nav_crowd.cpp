/*
 * Steers agents through Detour's crowd and answers their questions about path, speed and arrival.
 * An agent's slot_ ties the two sides together: it is the index in the crowd, or negative while
 * the agent is outside it. Each frame goes one way and back: transforms and settings are pushed
 * into the crowd, the crowd steps, then positions and headings are written to the transforms.
 * lastWritten_ remembers the last placement, so a later difference means other code moved the
 * object. A destination outlives leaving the crowd and is requested again on joining.
 */
#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/navigation/nav_internal.h"
#include "platform/navigation/nav_mesh_agent.h"

// The crowd that moves NavMeshAgents, and the agents' own operations.

namespace engine {

// ---------------------------------------------------------------- crowd

unsigned char NavigationWorld::Impl::CrowdFilterFor(int areaMask) {
  // Filter 0 serves agents that may enter all sixteen areas; higher bits of the mask are ignored
  // for this test.
  if ((areaMask & 0xffff) == 0xffff || !crowd) return 0;
  // Agents with equal masks share a filter. Index i in crowdMasks belongs to crowd filter i + 1,
  // since 0 is taken: the first mask stored gets filter 1.
  for (size_t i = 0; i < crowdMasks.size(); ++i)
    if (crowdMasks[i] == areaMask) return static_cast<unsigned char>(i + 1);
  // The crowd has a fixed array of filters. Once its last index is in use, a further mask falls
  // back to filter 0 instead of indexing past the end.
  if (crowdMasks.size() + 1 >= DT_CROWD_MAX_QUERY_FILTER_TYPE) return 0;
  crowdMasks.push_back(areaMask);
  *crowd->getEditableFilter(static_cast<int>(crowdMasks.size())) = Filter(areaMask);
  return static_cast<unsigned char>(crowdMasks.size());
}

// Starts from the agent's current params, so what isn't set here, such as the query ranges and
// update flags, stays as AddToCrowd chose it.
void NavigationWorld::SyncAgentParams(NavMeshAgent* a, bool halt) {
  if (a->slot_ < 0) return;
  dtCrowdAgentParams p = impl_->crowd->getAgent(a->slot_)->params;
  p.radius = a->radius;
  p.height = a->height;
  // A halted agent brakes within a frame rather than coasting past its stop.
  p.maxSpeed = halt ? 0 : a->speed;
  p.maxAcceleration = halt ? 1e4f : a->acceleration;
  // Its paths keep to its areas (pavements, say), not only its destination.
  p.queryFilterType = impl_->CrowdFilterFor(a->areaMask);
  impl_->crowd->updateAgentParameters(a->slot_, &p);
  // The crowd carries velocity from one step to the next; clearing it makes the next update start
  // from rest.
  if (halt) {
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(a->slot_);
    dtVset(ag->vel, 0, 0, 0);
    dtVset(ag->nvel, 0, 0, 0);
    dtVset(ag->dvel, 0, 0, 0);
  }
}

// Leaves slot_ negative if there is no mesh, no polygon within kExtents or no room in the crowd.
// Frame then tries again on its next pass.
void NavigationWorld::AddToCrowd(NavMeshAgent* a) {
  if (!EnsureBuilt() || a->slot_ >= 0) return;
  Vec3 pos = a->transform().position();
  dtCrowdAgentParams p{};
  p.radius = a->radius;
  p.height = a->height;
  p.maxAcceleration = a->acceleration;
  p.maxSpeed = a->speed;
  // Both ranges scale with the agent: a radius of 0.5 looks 6 m around for neighbours and 15 m
  // ahead for path shortcuts.
  p.collisionQueryRange = a->radius * 12;
  p.pathOptimizationRange = a->radius * 30;
  p.separationWeight = 2;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = impl_->CrowdFilterFor(a->areaMask);
  // Agents snap onto the mesh; one too far from it waits off the mesh.
  float ppos[3] = {pos.x, pos.y, pos.z}, near[3];
  dtPolyRef ref = 0;
  impl_->query->findNearestPoly(ppos, kExtents, &impl_->filter, &ref, near);
  if (!ref) return;
  int idx = impl_->crowd->addAgent(near, &p);
  if (idx < 0) return;
  a->slot_ = idx;
  a->requested_ = false;
  // Holds the transform's position, not the snapped one, so Frame doesn't mistake the snap for a
  // move made by code.
  a->lastWritten_ = pos;
  if (a->hasDestination_) Request(a);
}

// Keeps hasDestination_ and destination_, which lets AddToCrowd resume the journey after a Warp.
void NavigationWorld::RemoveFromCrowd(NavMeshAgent* a) {
  if (a->slot_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(a->slot_);
  a->slot_ = -1;
  a->requested_ = false;
}

void NavigationWorld::Request(NavMeshAgent* a) {
  if (a->slot_ < 0) return;
  float p[3] = {a->destination_.x, a->destination_.y, a->destination_.z}, near[3];
  dtPolyRef ref = 0;
  // Searches with the agent's own areas, so the goal can't snap to a polygon it may not enter.
  dtQueryFilter filter = impl_->Filter(a->areaMask);
  impl_->query->findNearestPoly(p, kExtents, &filter, &ref, near);
  a->arrived_ = false;
  if (!ref) {
    // No reachable point near the destination: the request fails.
    impl_->crowd->resetMoveTarget(a->slot_);
    // Must follow resetMoveTarget, which sets the state to none. Marking it failed ends
    // pathPending, and requested_ keeps SetDestination from repeating the search for the same
    // goal.
    impl_->crowd->getEditableAgent(a->slot_)->targetState = DT_CROWDAGENT_TARGET_FAILED;
    a->requested_ = true;
    return;
  }
  impl_->crowd->requestMoveTarget(a->slot_, ref, near);
  a->requested_ = true;
  // Lifts the halt left by an earlier arrival, unless the agent is stopped.
  SyncAgentParams(a, a->isStopped_);
}

// Takes two passes, because the crowd moves all agents together: every agent's input has to be in
// place before update, and results are read only after it.
void NavigationWorld::Frame(float dt) {
  if (agents_.empty()) return;
  if (!EnsureBuilt()) return;
  Impl& m = *impl_;
  for (NavMeshAgent* a : agents_) {
    if (a->slot_ < 0) AddToCrowd(a);
    if (a->slot_ < 0) continue;
    dtCrowdAgent* ag = m.crowd->getEditableAgent(a->slot_);
    // Moved by code since we last placed it: follow along the mesh.
    Vec3 now = a->transform().position();
    // The corridor slides over the mesh surface and may end short of the requested point, so npos
    // takes the corridor's position, not the transform's.
    if (a->updatePosition && Distance(now, a->lastWritten_) > 1e-4f) {
      float p[3] = {now.x, now.y, now.z};
      ag->corridor.movePosition(p, m.query, &m.filter);
      dtVcopy(ag->npos, ag->corridor.getPos());
    }
    bool halt = a->isStopped_ || a->arrived_;
    // Pushed every frame, so changes to speed, size or areas take effect without rejoining.
    SyncAgentParams(a, halt);
  }
  if (dt > 0) m.crowd->update(dt, nullptr);
  for (NavMeshAgent* a : agents_) {
    if (a->slot_ < 0) continue;
    if (a->hasDestination_ && !a->arrived_ && !a->pathPending()) {
      // Infinite when there is no usable path, so such an agent never counts as arrived. The 5 cm
      // floor lets a stoppingDistance of 0 be met.
      float left = a->remainingDistance();
      // Within reach of a complete or partial path's end: stop there.
      if (left <= std::max(a->stoppingDistance, 0.05f)) {
        a->arrived_ = true;
        SyncAgentParams(a, true);
      }
    }
    const dtCrowdAgent* ag = m.crowd->getAgent(a->slot_);
    Vec3 pos{ag->npos[0], ag->npos[1], ag->npos[2]};
    if (a->updatePosition) {
      a->transform().setPosition(pos);
      a->lastWritten_ = pos;
    }
    Vec3 v{ag->vel[0], 0, ag->vel[2]};
    // Below 0.1 m/s (0.01 squared) the direction is too unsteady to face, so the heading stays.
    if (a->updateRotation && v.SqrMagnitude() > 0.01f && dt > 0) {
      Quat want = Quat::LookRotation(v.Normalized());
      Quat cur = a->transform().rotation();
      float angle = AngleBetween(cur, want);
      float step = a->angularSpeed * dt;
      // With angularSpeed 120 and dt 0.05 the step is 6, so an angle of 24 turns a quarter of the
      // way. Taking want for small angles also avoids dividing by zero.
      a->transform().setRotation(angle <= step ? want : Quat::Slerp(cur, want, step / angle));
    }
  }
}

// ---------------------------------------------------------------- agent

NavMeshAgent::~NavMeshAgent() {
  // Frame walks raw agent pointers, so a destroyed agent has to leave the world; the engine itself
  // may already be gone by then.
  if (auto* e = Engine::CurrentOrNull())
    if (auto* w = e->FindModule<NavigationWorld>()) w->RemoveAgent(this);
}

// Joins the crowd at the next frame: during a scene load the rest of the
// walkable geometry may not be enabled yet, and a bake now would miss it.
void NavMeshAgent::OnEnable() { Engine::Current().Module<NavigationWorld>().AddAgent(this); }

void NavMeshAgent::OnDisable() {
  if (auto* w = Engine::Current().FindModule<NavigationWorld>()) w->RemoveAgent(this);
}

// Calling this every frame with one target is cheap: a goal within 0.1 m of the last doesn't
// restart the search. True means the agent is in the crowd, not that a path exists; pathStatus
// tells that.
bool NavMeshAgent::SetDestination(Vec3 target) {
  auto& w = Engine::Current().Module<NavigationWorld>();
  bool same = hasDestination_ && Distance(target, destination_) < 0.1f;
  destination_ = target;
  hasDestination_ = true;
  if (slot_ < 0) {
    // AddToCrowd issues the request itself, which is why the destination is stored first.
    w.AddToCrowd(this);
    return slot_ >= 0;
  }
  if (same && requested_) {
    // Pushed away from a reached goal: walk back to it.
    if (arrived_ && Distance(nextPosition(), target) > stoppingDistance + 0.25f) w.Request(this);
    return true;
  }
  w.Request(this);
  return true;
}

// Leaves and rejoins because a corridor can only slide along the mesh, not jump. Any destination
// gets a fresh path from the new place.
bool NavMeshAgent::Warp(Vec3 position) {
  auto& w = Engine::Current().Module<NavigationWorld>();
  w.RemoveFromCrowd(this);
  transform().setPosition(position);
  lastWritten_ = position;
  w.AddToCrowd(this);
  return slot_ >= 0;
}

Vec3 NavMeshAgent::nextPosition() const {
  auto* w = Engine::Current().FindModule<NavigationWorld>();
  if (slot_ < 0 || !w) return transform().position();
  const float* p = w->impl().crowd->getAgent(slot_)->npos;
  return {p[0], p[1], p[2]};
}

void NavMeshAgent::setNextPosition(Vec3 p) {
  auto* w = Engine::Current().FindModule<NavigationWorld>();
  if (slot_ < 0 || !w) {
    transform().setPosition(p);
    return;
  }
  auto& m = w->impl();
  dtCrowdAgent* ag = m.crowd->getEditableAgent(slot_);
  float q[3] = {p.x, p.y, p.z};
  ag->corridor.movePosition(q, m.query, &m.filter);
  dtVcopy(ag->npos, ag->corridor.getPos());
  if (updatePosition) {
    Vec3 placed{ag->npos[0], ag->npos[1], ag->npos[2]};
    transform().setPosition(placed);
    // Recorded so that Frame doesn't take this placement for an outside move.
    lastWritten_ = placed;
  }
}

Vec3 NavMeshAgent::velocity() const {
  auto* w = Engine::Current().FindModule<NavigationWorld>();
  if (slot_ < 0 || !w) return {};
  const float* v = w->impl().crowd->getAgent(slot_)->vel;
  return {v[0], v[1], v[2]};
}

Vec3 NavMeshAgent::desiredVelocity() const {
  auto* w = Engine::Current().FindModule<NavigationWorld>();
  // A halted agent reports no wish to move, whatever the crowd last computed.
  if (slot_ < 0 || !w || arrived_ || isStopped_) return {};
  const float* v = w->impl().crowd->getAgent(slot_)->dvel;
  return {v[0], v[1], v[2]};
}

bool NavMeshAgent::pathPending() const {
  if (!hasDestination_) return false;
  auto* w = Engine::Current().FindModule<NavigationWorld>();
  // Outside the crowd the request is still to come, so a destination counts as pending.
  if (slot_ < 0 || !w) return true;
  unsigned char s = w->impl().crowd->getAgent(slot_)->targetState;
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavMeshAgent::hasPath() const {
  auto* w = Engine::Current().FindModule<NavigationWorld>();
  if (slot_ < 0 || !w || !hasDestination_) return false;
  const dtCrowdAgent* ag = w->impl().crowd->getAgent(slot_);
  return ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
  auto* w = Engine::Current().FindModule<NavigationWorld>();
  if (slot_ < 0 || !w || !hasDestination_) return NavMeshPathStatus::PathInvalid;
  const dtCrowdAgent* ag = w->impl().crowd->getAgent(slot_);
  if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED || ag->targetState == DT_CROWDAGENT_TARGET_NONE)
    return NavMeshPathStatus::PathInvalid;
  // A search still under way reports partial, not invalid.
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return NavMeshPathStatus::PathPartial;
  // Complete only if the corridor ends on the goal's own polygon; otherwise it stops at the
  // nearest place the search reached.
  return ag->partial || ag->corridor.getLastPoly() != ag->targetRef ? NavMeshPathStatus::PathPartial
                                                                    : NavMeshPathStatus::PathComplete;
}

NavMeshPath NavMeshAgent::path() const {
  NavMeshPath out;
  auto* w = Engine::Current().FindModule<NavigationWorld>();
  if (slot_ < 0 || !w || !hasPath()) return out;
  auto& m = w->impl();
  const dtCrowdAgent* ag = m.crowd->getAgent(slot_);
  int n = 0;
  dtStatus st = m.query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                                          ag->corridor.getPathCount(), m.straight.data(), nullptr, nullptr, &n,
                                          kMaxCorners);
  if (dtStatusFailed(st)) return out;
  // The corners lie in one buffer, three floats each, that the next call for any agent overwrites;
  // hence the copy.
  for (int i = 0; i < n; ++i) out.corners.push_back({m.straight[i * 3], m.straight[i * 3 + 1], m.straight[i * 3 + 2]});
  out.status = pathStatus();
  return out;
}

// Measured along the corners, not straight to the goal: (0,0,0), (3,0,0), (3,0,4) gives 3 + 4 = 7.
float NavMeshAgent::remainingDistance() const {
  if (!hasDestination_) return 0;
  if (pathPending()) return std::numeric_limits<float>::infinity();
  NavMeshPath p = path();
  if (p.corners.empty()) return std::numeric_limits<float>::infinity();
  float d = 0;
  for (size_t i = 1; i < p.corners.size(); ++i) d += Distance(p.corners[i - 1], p.corners[i]);
  return d;
}

// A slot is only given once a nearby polygon was found.
bool NavMeshAgent::isOnNavMesh() const { return slot_ >= 0; }

// The agent keeps its slot, so others still steer around it.
void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  arrived_ = false;
  requested_ = false;
  auto* w = Engine::Current().FindModule<NavigationWorld>();
  if (slot_ >= 0 && w) w->impl().crowd->resetMoveTarget(slot_);
}

}  // namespace engine
