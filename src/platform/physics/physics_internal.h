#pragma once
// Inside the physics world: the proxy that stands for a collider or a body
// in Bullet, and the world's state. Only the physics sources include this;
// Bullet's headers are slow to compile.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

// Broadphase groups. Static scenery only meets dynamic bodies and triggers
// that have a body; a trigger without a body only meets bodies.
inline constexpr int kGroupDynamic = 1;
inline constexpr int kGroupStatic = 2;
inline constexpr int kGroupKinematic = 4;
inline constexpr int kGroupBodyTrigger = 8;
inline constexpr int kGroupTrigger = 16;
inline constexpr int kMaskDynamic = kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupBodyTrigger | kGroupTrigger;
inline constexpr int kMaskStatic = kGroupDynamic | kGroupBodyTrigger;
inline constexpr int kMaskKinematic = kGroupDynamic | kGroupBodyTrigger | kGroupTrigger;
inline constexpr int kMaskBodyTrigger = kMaskDynamic;
inline constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;

// A moving body's box in the broadphase reaches this share of its half size
// ahead of it, so the tree is updated every few steps, not every step (a
// queue of traffic cars otherwise costs more per car the longer it is).
// Contacts are still found by the exact shapes.
inline constexpr float kBroadphasePrediction = 0.5f;

// Contact points closer than this count as touching; resting contacts hover
// around zero separation.
inline constexpr float kTouchSlop = 0.02f;

struct PhysicsProxy {
  enum class Kind { Static, Trigger, Body };
  Kind kind = Kind::Static;
  Collider* collider = nullptr;  // Static, Trigger
  Rigidbody* body = nullptr;     // Body
  Rigidbody* owner = nullptr;    // the body these colliders move with (Body: itself; Trigger: attached)
  GameObject* go = nullptr;      // whose transform it follows
  std::unique_ptr<btCollisionObject> obj;
  std::unique_ptr<btCompoundShape> shape;
  btCollisionShape* active = nullptr;  // what the object uses: the compound or its one part
  std::vector<std::unique_ptr<btCollisionShape>> parts;
  std::vector<std::unique_ptr<btTriangleMesh>> meshes;
  std::vector<Collider*> children;  // compound child index -> collider
  std::unique_ptr<btActionInterface> action;
  Vec3 lastPos;
  Quat lastRot;
  Vec3 lastScale;
  // A collider without a body only moves when its object or a parent does:
  // the local placements along its chain, as last seen, say so without
  // composing world positions (a town has thousands of them).
  struct Placement {
    const Transform* t;
    Vec3 p;
    Quat r;
    Vec3 s;
  };
  std::vector<Placement> chain;
  Vec3 com;
  Vec3 velocityBeforeStep;  // what a collision reports: the solver has changed it after
  int group = 0, mask = 0;
  bool inWorld = false;
  bool shapeDirty = true;
  bool settingsDirty = true;
  bool seen = false;  // structure pass marker

  Collider* ColliderAt(int index) const {
    if (children.empty()) return nullptr;
    if (children.size() == 1 || index < 0 || index >= static_cast<int>(children.size())) return children[0];
    return children[static_cast<size_t>(index)];
  }
};

struct PhysicsAccess {
  static PhysicsProxy*& ProxyOf(Rigidbody& b) { return b.proxy_; }
  static PhysicsProxy* ProxyOf(const Rigidbody& b) { return b.proxy_; }
  static Vec3& PendingVelocity(Rigidbody& b) { return b.pendingVelocity_; }
  static Vec3& PendingAngular(Rigidbody& b) { return b.pendingAngularVelocity_; }
};

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<Collider*> colliders;  // enabled on active objects
  std::vector<Rigidbody*> bodies;
  std::unordered_map<const Collider*, std::unique_ptr<PhysicsProxy>> colliderProxies;
  std::unordered_map<const Rigidbody*, std::unique_ptr<PhysicsProxy>> bodyProxies;
  std::vector<PhysicsProxy*> proxies;  // in creation order, for a repeatable step
  bool structureDirty = false;

  struct Pair {
    Handle a, b;  // colliders
    bool trigger = false;
    int64_t lastSeen = 0;
    Handle bodyA, bodyB;
  };
  std::vector<Pair> pairs;
  std::unordered_map<uint64_t, size_t> pairIndex;
  int64_t stepCount = 0;

  enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };
  struct Event {
    EventKind kind;
    Handle a, b;
    Handle bodyA, bodyB;  // the Rigidbodies the colliders move with, if any
    Vec3 relVelocity;  // b's velocity minus a's
    Vec3 normalOnA;
    std::vector<std::pair<Vec3, float>> points;  // world point, separation
  };
  std::vector<Event> events;

  Impl() {
    world.setForceUpdateAllAabbs(false);
    world.getDispatchInfo().m_useContinuous = false;
    broadphase.m_prediction = kBroadphasePrediction;
  }
  ~Impl() {
    for (PhysicsProxy* p : proxies) RemoveFromWorld(*p);
  }

  static uint64_t PairKey(Handle a, Handle b) {
    uint32_t x = a.index(), y = b.index();
    if (x > y) std::swap(x, y);
    return (static_cast<uint64_t>(x) << 32) | y;
  }

  // ---- world membership and proxies (physics_bodies.cpp)
  void RemoveFromWorld(PhysicsProxy& p);
  void AddToWorld(PhysicsProxy& p);
  void DestroyProxy(PhysicsProxy* p);
  PhysicsProxy* CreateProxy(PhysicsProxy::Kind kind, GameObject* go);

  // ---- shapes
  std::unique_ptr<btCollisionShape> MakeShape(PhysicsProxy& p, Collider* c, bool mustBeConvex);
  void BuildShape(PhysicsProxy& p);

  // ---- bodies
  void ApplyBodySettings(PhysicsProxy& p);
  void PlaceObject(PhysicsProxy& p, Vec3 pos, Quat rot);
  PhysicsProxy& EnsureColliderProxy(Collider* c, PhysicsProxy::Kind kind, Rigidbody* owner);
  PhysicsProxy& EnsureBodyProxy(Rigidbody* b, std::vector<Collider*> children);
  void Sync();

  // ---- stepping
  void PushTransforms(float dt);
  void PullTransforms();

  // ---- contacts (physics_contacts.cpp)
  void ForgetPairsOf(const Collider* c);
  // Swap-remove: pair order only matters for exits found in the same step,
  // which FindSeparations walks backwards.
  void RemovePairAt(size_t i);
  static Vec3 VelocityOf(const PhysicsProxy* p);
  void FindContacts();
  void FindSeparations(int graceSteps);
  // Runs the callbacks of `events`; returns how many were delivered.
  uint64_t Deliver(const std::vector<Event>& events);
};

}  // namespace engine
