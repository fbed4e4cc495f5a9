#pragma once
// The physics world of the running engine (a Bullet world behind a pimpl).
// Colliders and rigid bodies register as they are enabled and go as they
// are disabled or destroyed; the world builds its bodies before each fixed
// step. Each step, in order:
//   1. bodies and shapes for what was enabled or changed since the last step;
//   2. transforms moved by code since the last step move their bodies
//      (kinematic bodies get the velocity of that move);
//   3. the simulation step (vehicles included);
//   4. dynamic bodies write their pose back to their transforms;
//   5. trigger enter/exit and collision-begin callbacks, in contact order.
// A collision begins when two colliders touch after not touching for a few
// steps, so the flicker of resting contacts does not repeat it.

#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld final : public EngineModule {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  void PhysicsStep(float dt) override;
  void ComponentDestroyed(Component* c) override;

  // Registration, from the components' lifecycle.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void ColliderChanged(Collider* c);
  void AddBody(Rigidbody* b);
  void RemoveBody(Rigidbody* b);
  void BodyChanged(Rigidbody* b);
  // Builds what is pending now (queries and the vehicle kit need it).
  void SyncStructure();

  bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, LayerMask mask,
               QueryTriggerInteraction triggers);
  std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                     QueryTriggerInteraction triggers);

  Vec3 gravity() const { return gravity_; }
  void setGravity(Vec3 g);
  bool queriesHitTriggers = true;
  // Steps a pair of colliders must be apart before touching again counts.
  int contactGraceSteps = 3;

  // For tests and benchmarks.
  int bodyCount() const;
  int touchingPairs() const;
  uint64_t eventsDelivered() const { return eventsDelivered_; }

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
  Vec3 gravity_{0, -9.81f, 0};
  uint64_t eventsDelivered_ = 0;
};

}  // namespace engine
