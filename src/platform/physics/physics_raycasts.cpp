/*
 * Casts rays through the Bullet world and turns its hits into engine results: the nearest
 * collider, all hits sorted by distance, or the ground under a vehicle. The two PhysicsWorld
 * queries first build pending structure changes, then run a callback that filters in two stages:
 * whole bodies before their shapes are tested, single colliders by layer once a hit is known.
 * Bullet reports a hit as a fraction of the ray, so distances come from the same clamped length
 * that placed the end point. The vehicle cast has its own filter and also keeps the collider found
 * by each cast.
 */
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"

namespace engine {

namespace {

// Caps the ray length, so an infinite maxDistance still gives a finite end point.
constexpr float kRayFar = 1e5f;

struct RayFilter {
  LayerMask mask;
  bool hitTriggers;
  // Runs per body, before its shapes are tested, so the layer mask cannot be applied yet: a body
  // may hold colliders on several layers. Objects without a proxy are ignored.
  bool Accept(const btCollisionObject* o) const {
    auto* p = static_cast<PhysicsProxy*>(o->getUserPointer());
    if (!p) return false;
    if (p->kind == PhysicsProxy::Kind::Trigger && !hitTriggers) return false;
    return true;
  }
  Collider* ColliderOf(const btCollisionWorld::LocalRayResult& r) const {
    auto* p = static_cast<PhysicsProxy*>(r.m_collisionObject->getUserPointer());
    // For a compound shape Bullet puts the child's index in m_triangleIndex; without shape info
    // the index is 0.
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = p ? p->ColliderAt(index) : nullptr;
    if (!c || !mask.Contains(c->gameObject().layer())) return nullptr;
    return c;
  }
};

struct ClosestRay final : btCollisionWorld::RayResultCallback {
  RayFilter filter;
  btVector3 from, to;
  RaycastHit hit;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Collider* c = filter.ColliderOf(r);
    // Returning the fraction unchanged drops this hit without shortening the ray, so a masked-out
    // collider at 0.2 does not hide an accepted one at 0.6.
    if (!c) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    // hasHit() tests this pointer, so it is set for accepted hits only.
    m_collisionObject = r.m_collisionObject;
    // A normal in body space needs the body's rotation but not its translation, since it is a
    // direction.
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hit.point = FromBt(from.lerp(to, r.m_hitFraction));
    hit.normal = FromBt(n.normalized());
    hit.collider = c;
    return r.m_hitFraction;
  }
};

struct AllRays final : btCollisionWorld::RayResultCallback {
  RayFilter filter;
  btVector3 from, to;
  // Fraction and hit; RaycastAll fills in the distance, as the callback is not given the length.
  std::vector<std::pair<float, RaycastHit>> hits;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.Accept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Collider* c = filter.ColliderOf(r);
    if (!c) return m_closestHitFraction;
    m_collisionObject = r.m_collisionObject;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit h;
    h.point = FromBt(from.lerp(to, r.m_hitFraction));
    h.normal = FromBt(n.normalized());
    h.collider = c;
    hits.emplace_back(r.m_hitFraction, h);
    return m_closestHitFraction;  // keep looking
  }
};

}  // namespace

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, LayerMask mask,
                           QueryTriggerInteraction triggers) {
  SyncStructure();
  Vec3 dir = direction.Normalized();
  // Written as a negated comparison so that NaN is rejected along with zero and negative
  // distances.
  if (dir.SqrMagnitude() == 0 || !(maxDistance > 0)) return false;
  float len = std::min(maxDistance, kRayFar);
  ClosestRay cb;
  cb.filter = {mask, triggers == QueryTriggerInteraction::Collide ||
                         (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers)};
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + dir * len);
  // The default convex cast misses a surface when the ray starts within the
  // shape's margin (a foot probe resting on the floor) and drifts by
  // centimetres on large shapes; the GJK cast does neither.
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  impl_->world.rayTest(cb.from, cb.to, cb);
  if (!cb.hasHit()) return false;
  // A caller that only wants a yes or no may pass null. On a miss the struct is left untouched. A
  // hit at fraction 0.25 of a 40 unit ray gets distance 10.
  if (hit) {
    *hit = cb.hit;
    hit->distance = cb.m_closestHitFraction * len;
  }
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                                 QueryTriggerInteraction triggers) {
  SyncStructure();
  std::vector<RaycastHit> out;
  Vec3 dir = direction.Normalized();
  if (dir.SqrMagnitude() == 0 || !(maxDistance > 0)) return out;
  float len = std::min(maxDistance, kRayFar);
  AllRays cb;
  cb.filter = {mask, triggers == QueryTriggerInteraction::Collide ||
                         (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers)};
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + dir * len);
  cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  impl_->world.rayTest(cb.from, cb.to, cb);
  // Bullet does not report hits in order of distance. The stable sort keeps its order for equal
  // fractions.
  std::stable_sort(cb.hits.begin(), cb.hits.end(), [](auto& x, auto& y) { return x.first < y.first; });
  for (auto& [f, h] : cb.hits) {
    h.distance = f * len;
    out.push_back(h);
  }
  return out;
}

namespace bullet {

namespace {
struct SolidRay final : btCollisionWorld::ClosestRayResultCallback {
  const btCollisionObject* self;
  int part = 0;  // which collider of a compound the closest hit is on
  SolidRay(const btVector3& a, const btVector3& b, const btCollisionObject* s) : ClosestRayResultCallback(a, b), self(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Leaves out the body given as self, which the ray could otherwise hit first, and objects
    // without contact response, which cannot hold anything up.
    if (o == self || !o->hasContactResponse()) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // Bullet reports a hit only if it is nearer than the closest so far, so the last part stored
    // belongs to the closest hit.
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};
}  // namespace

// Adds one entry to hits_ per call, null on a miss or when the object has no proxy, so the entries
// line up with the order of the casts. On a miss the result is left as it was and null is
// returned.
void* SolidGroundRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  SolidRay ray(from, to, self_);
  // As for every ray: the default cast drifts on large shapes (a town's ground).
  world_.rayTest(from, to, ray);
  Collider* ground = nullptr;
  if (ray.hasHit())
    if (auto* p = static_cast<PhysicsProxy*>(ray.m_collisionObject->getUserPointer())) ground = p->ColliderAt(ray.part);
  hits_.push_back(ground);
  if (!ray.hasHit()) return nullptr;
  result.m_hitPointInWorld = ray.m_hitPointWorld;
  result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
  result.m_distFraction = ray.m_closestHitFraction;
  return const_cast<btCollisionObject*>(ray.m_collisionObject);
}

}  // namespace bullet
}  // namespace engine
