#pragma once
// Bullet-level access for the engine's own kits (the vehicle kit). Only
// .cpp files include this: Bullet's headers are slow to compile.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/math/quat.h"

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

namespace bullet {

btDiscreteDynamicsWorld& WorldOf(PhysicsWorld& w);
// The body of `rb` once the world has built it (SyncStructure), else null.
btRigidBody* BodyOf(const Rigidbody& rb);
// Offset of the body's origin (its centre of mass) from the object's origin, in local axes.
Vec3 CenterOfMassOf(const Rigidbody& rb);

// An action that lives as long as the body of `rb`: removed from the world
// with it (the object was deactivated) or with DetachAction.
void AttachAction(Rigidbody& rb, std::unique_ptr<btActionInterface> action);
btActionInterface* ActionOf(const Rigidbody& rb);
void DetachAction(Rigidbody& rb);

// A wheel ray caster for btRaycastVehicle that passes through trigger
// volumes and the vehicle's own body (Bullet's default stops at triggers
// and then reports no ground).
class SolidGroundRaycaster final : public btVehicleRaycaster {
 public:
  SolidGroundRaycaster(btCollisionWorld& world, const btCollisionObject* self) : world_(world), self_(self) {}
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

  // The collider each ray since ClearHits() stopped at (null: none), in the
  // order cast. btRaycastVehicle casts once per wheel, in wheel order, on
  // each update, so after one update hits()[i] is what wheel i stands on.
  const std::vector<Collider*>& hits() const { return hits_; }
  void ClearHits() { hits_.clear(); }

 private:
  btCollisionWorld& world_;
  const btCollisionObject* self_;
  std::vector<Collider*> hits_;
};

}  // namespace bullet
}  // namespace engine
