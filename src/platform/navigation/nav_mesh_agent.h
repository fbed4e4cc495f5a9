#pragma once
// A walker steered over the navigation mesh by DetourCrowd. Setting a
// destination plans a path (pathPending until the crowd has one); each frame
// the crowd moves the agent along its corridor with steering and avoidance,
// and with updatePosition the agent's object follows. The agent stops once
// the remaining distance is within stoppingDistance. Moving the object from
// code moves the agent along the mesh to it; Warp jumps.

#include "platform/core/component.h"
#include "platform/math/vec.h"
#include "platform/navigation/nav_mesh.h"

namespace engine {

class NavigationWorld;

class NavMeshAgent final : public Behaviour {
 public:
  RK_COMPONENT(NavMeshAgent, Behaviour)
  ~NavMeshAgent() override;

  float speed = 3.5f;           // m/s
  float angularSpeed = 120;     // degrees/s, with updateRotation
  float acceleration = 8;       // m/s²
  float stoppingDistance = 0;   // m
  float radius = 0.4f;
  float height = 1.8f;
  bool autoBraking = true;
  bool updatePosition = true;
  bool updateRotation = true;
  int areaMask = NavMesh::AllAreas;

  // ---- runtime ----
  bool SetDestination(Vec3 target);
  Vec3 destination() const { return destination_; }
  void setDestination(Vec3 target) { SetDestination(target); }
  bool Warp(Vec3 position);
  // Where the agent is on the mesh (its object follows with updatePosition).
  Vec3 nextPosition() const;
  void setNextPosition(Vec3 p);
  Vec3 velocity() const;
  Vec3 desiredVelocity() const;
  // Along the path to the destination; infinity while unknown.
  float remainingDistance() const;
  bool pathPending() const;
  bool hasPath() const;
  NavMeshPathStatus pathStatus() const;
  // The current path's corners from the agent to the end of its corridor.
  NavMeshPath path() const;
  bool isOnNavMesh() const;
  bool isStopped() const { return isStopped_; }
  void setIsStopped(bool s) { isStopped_ = s; }
  void Resume() { isStopped_ = false; }
  void Stop() { isStopped_ = true; }
  void ResetPath();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;
  int slot_ = -1;               // index in the crowd, -1 when not on the mesh
  bool hasDestination_ = false;
  bool requested_ = false;      // the crowd holds our move request
  bool arrived_ = false;
  bool isStopped_ = false;
  Vec3 destination_;
  Vec3 lastWritten_;            // where we last put the object
};

}  // namespace engine
