#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/type_info.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"

namespace engine {

namespace {

// Broadphase groups. Static scenery only meets dynamic bodies and triggers
// that have a body; a trigger without a body only meets bodies.
constexpr int kGroupDynamic = 1;
constexpr int kGroupStatic = 2;
constexpr int kGroupKinematic = 4;
constexpr int kGroupBodyTrigger = 8;
constexpr int kGroupTrigger = 16;
constexpr int kMaskDynamic = kGroupDynamic | kGroupStatic | kGroupKinematic | kGroupBodyTrigger | kGroupTrigger;
constexpr int kMaskStatic = kGroupDynamic | kGroupBodyTrigger;
constexpr int kMaskKinematic = kGroupDynamic | kGroupBodyTrigger | kGroupTrigger;
constexpr int kMaskBodyTrigger = kMaskDynamic;
constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;

// Contact points closer than this count as touching; resting contacts hover
// around zero separation.
constexpr float kTouchSlop = 0.02f;
constexpr float kRayFar = 1e5f;

}  // namespace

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
  }

  ~Impl() {
    for (PhysicsProxy* p : proxies) RemoveFromWorld(*p);
  }

  static uint64_t PairKey(Handle a, Handle b) {
    uint32_t x = a.index(), y = b.index();
    if (x > y) std::swap(x, y);
    return (static_cast<uint64_t>(x) << 32) | y;
  }

  void RemoveFromWorld(PhysicsProxy& p) {
    if (!p.inWorld) return;
    if (p.action) world.removeAction(p.action.get());
    if (auto* rb = btRigidBody::upcast(p.obj.get()))
      world.removeRigidBody(rb);
    else
      world.removeCollisionObject(p.obj.get());
    p.inWorld = false;
  }

  void AddToWorld(PhysicsProxy& p) {
    if (p.inWorld) return;
    if (auto* rb = btRigidBody::upcast(p.obj.get()))
      world.addRigidBody(rb, p.group, p.mask);
    else
      world.addCollisionObject(p.obj.get(), p.group, p.mask);
    if (p.action) world.addAction(p.action.get());
    p.inWorld = true;
  }

  void ForgetPairsOf(const Collider* c) {
    Handle h = static_cast<const Object*>(c)->handle();
    for (size_t i = pairs.size(); i-- > 0;)
      if (pairs[i].a == h || pairs[i].b == h) RemovePairAt(i);
  }

  // Swap-remove: pair order only matters for exits found in the same step,
  // which FindSeparations walks backwards.
  void RemovePairAt(size_t i) {
    pairIndex.erase(PairKey(pairs[i].a, pairs[i].b));
    if (i + 1 != pairs.size()) {
      pairs[i] = pairs.back();
      pairIndex[PairKey(pairs[i].a, pairs[i].b)] = i;
    }
    pairs.pop_back();
  }

  void DestroyProxy(PhysicsProxy* p) {
    RemoveFromWorld(*p);
    for (Collider* c : p->children)
      if (c) ForgetPairsOf(c);
    proxies.erase(std::remove(proxies.begin(), proxies.end(), p), proxies.end());
    if (p->body) PhysicsAccess::ProxyOf(*p->body) = nullptr;
  }

  // ---- shapes

  std::unique_ptr<btCollisionShape> MakeShape(PhysicsProxy& p, Collider* c, bool mustBeConvex) {
    Vec3 s = c->transform().lossyScale();
    Vec3 as{std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      Vec3 h = Scale(box->size(), as) * 0.5f;
      return std::make_unique<btBoxShape>(btVector3(std::max(h.x, 1e-3f), std::max(h.y, 1e-3f), std::max(h.z, 1e-3f)));
    }
    if (auto* sphere = dynamic_cast<SphereCollider*>(c))
      return std::make_unique<btSphereShape>(std::max(sphere->radius() * std::max({as.x, as.y, as.z}), 1e-3f));
    if (auto* cap = dynamic_cast<CapsuleCollider*>(c)) {
      int d = std::clamp(cap->direction(), 0, 2);
      float along = as[d];
      float across = std::max(as[(d + 1) % 3], as[(d + 2) % 3]);
      float r = std::max(cap->radius() * across, 1e-3f);
      float h = std::max(cap->height() * along - 2 * r, 0.0f);
      if (d == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (d == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
      const auto& v = mesh->vertices();
      const auto& t = mesh->triangles();
      if (v.empty()) return nullptr;
      if (mesh->convex() || mustBeConvex) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (Vec3 x : v) hull->addPoint(ToBt(Scale(x, s)), false);
        hull->setMargin(0.005f);  // Bullet pads hulls outward; keep the surface where the mesh is
        hull->recalcLocalAabb();
        return hull;
      }
      auto tm = std::make_unique<btTriangleMesh>();
      for (size_t i = 0; i + 2 < t.size(); i += 3) {
        auto at = [&](int k) { return k >= 0 && k < static_cast<int>(v.size()) ? Scale(v[static_cast<size_t>(k)], s) : Vec3{}; };
        tm->addTriangle(ToBt(at(t[i])), ToBt(at(t[i + 1])), ToBt(at(t[i + 2])));
      }
      if (tm->getNumTriangles() == 0) return nullptr;
      auto shape = std::make_unique<btBvhTriangleMeshShape>(tm.get(), true);
      p.meshes.push_back(std::move(tm));
      return shape;
    }
    return nullptr;
  }

  void BuildShape(PhysicsProxy& p) {
    // Out of the world first: the broadphase caches algorithms for the old parts.
    bool wasIn = p.inWorld;
    RemoveFromWorld(p);
    std::unique_ptr<btCompoundShape> oldShape = std::move(p.shape);
    p.parts.clear();
    p.meshes.clear();
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(p.children.size()));
    Transform& root = p.go->transform();
    Vec3 rootPos = root.position();
    Quat invRoot = Quat::Inverse(root.rotation());
    bool convexOnly = p.kind == PhysicsProxy::Kind::Body && !p.body->isKinematic();
    std::vector<Collider*> kept;
    for (Collider* c : p.children) {
      if (!c) continue;
      std::unique_ptr<btCollisionShape> part = MakeShape(p, c, convexOnly);
      if (!part) continue;
      Transform& ct = c->transform();
      Vec3 worldCenter = ct.TransformPoint(c->center());
      Vec3 rel = invRoot * (worldCenter - rootPos) - p.com;
      Quat relRot = invRoot * ct.rotation();
      compound->addChildShape(btTransform(ToBt(relRot), ToBt(rel)), part.get());
      p.parts.push_back(std::move(part));
      kept.push_back(c);
    }
    p.children = std::move(kept);
    p.shape = std::move(compound);
    // A lone shape at the object's origin goes in directly: compound pairs
    // cost several times more in the narrowphase.
    p.active = p.shape.get();
    if (p.parts.size() == 1) {
      const btTransform& local = p.shape->getChildTransform(0);
      if (local.getOrigin().length2() < 1e-12f && std::fabs(local.getRotation().w()) > 1 - 1e-7f) p.active = p.parts[0].get();
    }
    if (p.obj) p.obj->setCollisionShape(p.active);
    if (wasIn) AddToWorld(p);
    p.lastScale = root.lossyScale();
    p.shapeDirty = false;
  }

  // ---- bodies

  void ApplyBodySettings(PhysicsProxy& p) {
    Rigidbody& b = *p.body;
    auto* rb = static_cast<btRigidBody*>(p.obj.get());
    RemoveFromWorld(p);
    Vec3 oldCom = p.com;
    p.com = b.centerOfMass();
    if (!(oldCom == p.com)) {
      BuildShape(p);
      PlaceObject(p, p.lastPos, p.lastRot);  // the body's origin is the centre of mass
    }
    int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.isKinematic()) {
      rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      rb->setMassProps(0, btVector3(0, 0, 0));
      rb->forceActivationState(DISABLE_DEACTIVATION);
      p.group = kGroupKinematic;
      p.mask = kMaskKinematic;
    } else {
      rb->setCollisionFlags(flags);
      float m = std::max(b.mass(), 1e-4f);
      btVector3 inertia(m, m, m);
      if (p.shape->getNumChildShapes() > 0) p.active->calculateLocalInertia(m, inertia);
      rb->setMassProps(m, inertia);
      rb->forceActivationState(ACTIVE_TAG);
      rb->setDeactivationTime(0);
      p.group = kGroupDynamic;
      p.mask = kMaskDynamic;
    }
    rb->updateInertiaTensor();
    // drag: the share of velocity lost per second.
    auto damping = [](float d) { return std::clamp(1.0f - std::exp(-std::max(d, 0.0f)), 0.0f, 1.0f); };
    rb->setDamping(damping(b.drag()), damping(b.angularDrag()));
    int fl = rb->getFlags();
    if (b.useGravity()) {
      rb->setFlags(fl & ~BT_DISABLE_WORLD_GRAVITY);
      rb->setGravity(world.getGravity());
    } else {
      rb->setFlags(fl | BT_DISABLE_WORLD_GRAVITY);
      rb->setGravity(btVector3(0, 0, 0));
    }
    auto c = b.constraints();
    auto freeF = [&](RigidbodyConstraints bit) { return (c & bit) == RigidbodyConstraints::None ? 1.0f : 0.0f; };
    rb->setLinearFactor(btVector3(freeF(RigidbodyConstraints::FreezePositionX), freeF(RigidbodyConstraints::FreezePositionY),
                                  freeF(RigidbodyConstraints::FreezePositionZ)));
    rb->setAngularFactor(btVector3(freeF(RigidbodyConstraints::FreezeRotationX), freeF(RigidbodyConstraints::FreezeRotationY),
                                   freeF(RigidbodyConstraints::FreezeRotationZ)));
    p.settingsDirty = false;
    AddToWorld(p);
  }

  void PlaceObject(PhysicsProxy& p, Vec3 pos, Quat rot) {
    btTransform tr(ToBt(rot), ToBt(pos + rot * p.com));
    p.obj->setWorldTransform(tr);
    p.obj->setInterpolationWorldTransform(tr);
    if (auto* rb = btRigidBody::upcast(p.obj.get())) {
      if (rb->getMotionState()) rb->getMotionState()->setWorldTransform(tr);
      if (!rb->isStaticOrKinematicObject()) rb->activate(true);
    }
    if (p.inWorld) world.updateSingleAabb(p.obj.get());
  }

  PhysicsProxy* CreateProxy(PhysicsProxy::Kind kind, GameObject* go) {
    auto p = std::make_unique<PhysicsProxy>();
    p->kind = kind;
    p->go = go;
    PhysicsProxy* raw = p.get();
    proxies.push_back(raw);
    return p.release();
  }

  PhysicsProxy& EnsureColliderProxy(Collider* c, PhysicsProxy::Kind kind, Rigidbody* owner) {
    auto& slot = colliderProxies[c];
    if (slot && (slot->kind != kind || slot->owner != owner)) {
      DestroyProxy(slot.get());
      slot.reset();
    }
    if (!slot) {
      slot.reset(CreateProxy(kind, &c->gameObject()));
      PhysicsProxy& p = *slot;
      p.collider = c;
      p.owner = owner;
      p.children = {c};
      BuildShape(p);
      if (kind == PhysicsProxy::Kind::Trigger) {
        p.obj = std::make_unique<btGhostObject>();
        p.obj->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        p.obj->forceActivationState(DISABLE_DEACTIVATION);
        p.group = owner ? kGroupBodyTrigger : kGroupTrigger;
        p.mask = owner ? kMaskBodyTrigger : kMaskTrigger;
      } else {
        p.obj = std::make_unique<btCollisionObject>();
        p.obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        p.obj->forceActivationState(ISLAND_SLEEPING);
        p.group = kGroupStatic;
        p.mask = kMaskStatic;
      }
      p.obj->setCollisionShape(p.active);
      p.obj->setUserPointer(&p);
      p.obj->setFriction(0.6f);
      Transform& t = p.go->transform();
      p.lastPos = t.position();
      p.lastRot = t.rotation();
      PlaceObject(p, p.lastPos, p.lastRot);
      AddToWorld(p);
    } else if (slot->shapeDirty) {
      BuildShape(*slot);
    }
    slot->seen = true;
    return *slot;
  }

  PhysicsProxy& EnsureBodyProxy(Rigidbody* b, std::vector<Collider*> children) {
    auto& slot = bodyProxies[b];
    if (!slot) {
      slot.reset(CreateProxy(PhysicsProxy::Kind::Body, &b->gameObject()));
      PhysicsProxy& p = *slot;
      p.body = b;
      p.owner = b;
      p.children = std::move(children);
      p.com = b->centerOfMass();
      BuildShape(p);
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, p.active);
      info.m_friction = 0.6f;
      p.obj = std::make_unique<btRigidBody>(info);
      p.obj->setUserPointer(&p);
      PhysicsAccess::ProxyOf(*b) = &p;
      Transform& t = p.go->transform();
      p.lastPos = t.position();
      p.lastRot = t.rotation();
      PlaceObject(p, p.lastPos, p.lastRot);
      ApplyBodySettings(p);
      auto* rb = static_cast<btRigidBody*>(p.obj.get());
      if (!b->isKinematic()) {
        rb->setLinearVelocity(ToBt(PhysicsAccess::PendingVelocity(*b)));
        rb->setAngularVelocity(ToBt(PhysicsAccess::PendingAngular(*b)));
      }
    } else {
      PhysicsProxy& p = *slot;
      if (p.children != children || p.shapeDirty) {
        p.children = std::move(children);
        BuildShape(p);
        if (!p.body->isKinematic()) p.settingsDirty = true;  // inertia follows the shape
      }
      if (p.settingsDirty) ApplyBodySettings(p);
    }
    slot->seen = true;
    return *slot;
  }

  void Sync() {
    if (!structureDirty) return;
    structureDirty = false;
    for (PhysicsProxy* p : proxies) p->seen = false;

    std::unordered_map<const Rigidbody*, std::vector<Collider*>> bodyChildren;
    for (Rigidbody* b : bodies) bodyChildren[b];
    for (Collider* c : colliders) {
      Rigidbody* owner = c->attachedRigidbody();
      if (owner && !bodyChildren.count(owner)) owner = nullptr;  // its body is not simulated
      if (c->isTrigger())
        EnsureColliderProxy(c, PhysicsProxy::Kind::Trigger, owner);
      else if (owner)
        bodyChildren[owner].push_back(c);
      else
        EnsureColliderProxy(c, PhysicsProxy::Kind::Static, nullptr);
    }
    for (Rigidbody* b : bodies) EnsureBodyProxy(b, bodyChildren[b]);

    for (auto it = colliderProxies.begin(); it != colliderProxies.end();) {
      if (!it->second->seen) {
        DestroyProxy(it->second.get());
        it = colliderProxies.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = bodyProxies.begin(); it != bodyProxies.end();) {
      if (!it->second->seen) {
        DestroyProxy(it->second.get());
        it = bodyProxies.erase(it);
      } else {
        ++it;
      }
    }
  }

  // ---- stepping

  void PushTransforms(float dt) {
    for (PhysicsProxy* p : proxies) {
      Transform& t = p->go->transform();
      Vec3 pos = t.position();
      Quat rot = t.rotation();
      if (p->kind != PhysicsProxy::Kind::Body && !(t.lossyScale() == p->lastScale)) BuildShape(*p);
      auto* rb = btRigidBody::upcast(p->obj.get());
      bool kinematic = rb && rb->isKinematicObject();
      if (rb && !kinematic) p->velocityBeforeStep = FromBt(rb->getLinearVelocity());
      if (pos == p->lastPos && rot == p->lastRot) {
        if (kinematic) {
          rb->setLinearVelocity(btVector3(0, 0, 0));
          rb->setAngularVelocity(btVector3(0, 0, 0));
        }
        continue;
      }
      if (kinematic && dt > 0) {
        // Bodies pushed by a kinematic mover need its speed.
        rb->setLinearVelocity(ToBt((pos - p->lastPos) / dt));
        Quat d = rot * Quat::Inverse(p->lastRot);
        if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
        float angle = 2 * std::acos(std::clamp(d.w, -1.0f, 1.0f));
        Vec3 axis = Vec3{d.x, d.y, d.z}.Normalized();
        rb->setAngularVelocity(ToBt(axis * (angle / dt)));
      }
      PlaceObject(*p, pos, rot);
      p->lastPos = pos;
      p->lastRot = rot;
    }
  }

  void PullTransforms() {
    for (PhysicsProxy* p : proxies) {
      if (p->kind != PhysicsProxy::Kind::Body) continue;
      auto* rb = static_cast<btRigidBody*>(p->obj.get());
      if (rb->isKinematicObject() || !rb->isActive()) continue;
      const btTransform& tr = rb->getWorldTransform();
      Quat rot = FromBt(tr.getRotation()).Normalized();
      Vec3 pos = FromBt(tr.getOrigin()) - rot * p->com;
      Transform& t = p->go->transform();
      t.SetPositionAndRotation(pos, rot);
      p->lastPos = t.position();
      p->lastRot = t.rotation();
    }
  }

  static Vec3 VelocityOf(const PhysicsProxy* p) {
    if (p->kind != PhysicsProxy::Kind::Body) return {};
    auto* rb = static_cast<const btRigidBody*>(p->obj.get());
    return rb->isKinematicObject() ? FromBt(rb->getLinearVelocity()) : p->velocityBeforeStep;
  }

  void FindContacts() {
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      int np = m->getNumContacts();
      if (np == 0) continue;
      auto* pa = static_cast<PhysicsProxy*>(m->getBody0()->getUserPointer());
      auto* pb = static_cast<PhysicsProxy*>(m->getBody1()->getUserPointer());
      if (!pa || !pb || pa == pb) continue;
      if (pa->owner && pa->owner == pb->owner) continue;  // parts of one body
      bool trigger = pa->kind == PhysicsProxy::Kind::Trigger || pb->kind == PhysicsProxy::Kind::Trigger;
      float limit = trigger ? 0.0f : kTouchSlop;
      int best = -1;
      for (int k = 0; k < np; ++k)
        if (m->getContactPoint(k).getDistance() <= limit && (best < 0 || m->getContactPoint(k).getDistance() <
                                                                           m->getContactPoint(best).getDistance()))
          best = k;
      if (best < 0) continue;
      const btManifoldPoint& bp = m->getContactPoint(best);
      Collider* ca = pa->ColliderAt(bp.m_index0);
      Collider* cb = pb->ColliderAt(bp.m_index1);
      if (!ca || !cb) continue;
      Handle ha = static_cast<Object*>(ca)->handle(), hb = static_cast<Object*>(cb)->handle();
      uint64_t key = PairKey(ha, hb);
      auto it = pairIndex.find(key);
      if (it != pairIndex.end()) {
        pairs[it->second].lastSeen = stepCount;
        continue;
      }
      pairIndex[key] = pairs.size();
      pairs.push_back(Pair{ha, hb, trigger, stepCount, pa->owner ? static_cast<Object*>(pa->owner)->handle() : Handle{},
                           pb->owner ? static_cast<Object*>(pb->owner)->handle() : Handle{}});
      Event e;
      e.kind = trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter;
      e.a = ha;
      e.b = hb;
      if (pa->owner) e.bodyA = static_cast<Object*>(pa->owner)->handle();
      if (pb->owner) e.bodyB = static_cast<Object*>(pb->owner)->handle();
      if (!trigger) {
        e.normalOnA = FromBt(bp.m_normalWorldOnB);
        e.relVelocity = VelocityOf(pb) - VelocityOf(pa);
        for (int k = 0; k < np; ++k) {
          const btManifoldPoint& cp = m->getContactPoint(k);
          // Halfway between the two surfaces: each side's point lies inside the other.
          Vec3 mid = (FromBt(cp.getPositionWorldOnA()) + FromBt(cp.getPositionWorldOnB())) * 0.5f;
          if (cp.getDistance() <= kTouchSlop) e.points.emplace_back(mid, cp.getDistance());
        }
      }
      events.push_back(std::move(e));
    }
  }

  void FindSeparations(int graceSteps) {
    size_t first = events.size();
    for (size_t i = pairs.size(); i-- > 0;) {
      Pair& p = pairs[i];
      int64_t allowed = p.trigger ? 0 : graceSteps;
      if (stepCount - p.lastSeen <= allowed) continue;
      if (p.trigger) events.push_back(Event{EventKind::TriggerExit, p.a, p.b, p.bodyA, p.bodyB, {}, {}, {}});
      RemovePairAt(i);
    }
    std::reverse(events.begin() + static_cast<std::ptrdiff_t>(first), events.end());
  }
};

// ---------------------------------------------------------------- callbacks

namespace {

template <class Fn>
uint64_t DeliverTo(GameObject* go, uint32_t bit, Fn&& fn) {
  if (!go || !go->activeInHierarchy()) return 0;
  uint64_t n = 0;
  const auto& comps = go->components();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    const TypeInfo* t = c->type();
    if (!t || !(t->callbacks & bit) || !c->isCreated() || c->isDestroying()) continue;
    Engine::Safe([&] { fn(*c); });
    ++n;
  }
  return n;
}

// The objects told about a collider's contacts: its own, and its body's when
// that sits on a parent.
template <class Fn>
uint64_t DeliverAround(Collider& self, Handle body, uint32_t bit, Fn&& fn) {
  GameObject* own = &self.gameObject();
  auto* rb = static_cast<Rigidbody*>(ObjectDB::Resolve(body));
  GameObject* bodyGo = rb ? &rb->gameObject() : nullptr;
  uint64_t n = DeliverTo(own, bit, fn);
  if (bodyGo && bodyGo != own && ObjectDB::Resolve(body)) n += DeliverTo(bodyGo, bit, fn);
  return n;
}

Collision MakeCollision(Collider* self, Collider* other, Handle otherBody, Vec3 relVel, Vec3 normalTowardSelf,
                        const std::vector<std::pair<Vec3, float>>& points) {
  Collision c;
  c.collider = other;
  c.rigidbody = static_cast<Rigidbody*>(ObjectDB::Resolve(otherBody));
  c.relativeVelocity = relVel;
  c.contacts.reserve(points.size());
  for (auto& [pt, sep] : points) c.contacts.push_back(ContactPoint{pt, normalTowardSelf, sep, self, other});
  return c;
}

}  // namespace

GameObject& Collision::gameObject() const {
  if (!collider) ThrowNullReference();
  return collider->gameObject();
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { impl_->world.setGravity(ToBt(gravity_)); }

PhysicsWorld::~PhysicsWorld() {
  for (auto& [b, p] : impl_->bodyProxies)
    if (p->body) PhysicsAccess::ProxyOf(*p->body) = nullptr;
}

void PhysicsWorld::setGravity(Vec3 g) {
  gravity_ = g;
  impl_->world.setGravity(ToBt(g));
  for (PhysicsProxy* p : impl_->proxies)
    if (p->body && p->body->useGravity()) {
      auto* rb = static_cast<btRigidBody*>(p->obj.get());
      rb->setGravity(ToBt(g));
      rb->activate(true);
    }
}

void PhysicsWorld::AddCollider(Collider* c) {
  auto& v = impl_->colliders;
  if (std::find(v.begin(), v.end(), c) == v.end()) v.push_back(c);
  impl_->structureDirty = true;
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  auto& v = impl_->colliders;
  auto it = std::find(v.begin(), v.end(), c);
  if (it == v.end()) return;
  v.erase(it);
  impl_->structureDirty = true;
  // Drop its proxy now: the collider may be about to go.
  if (auto pit = impl_->colliderProxies.find(c); pit != impl_->colliderProxies.end()) {
    impl_->DestroyProxy(pit->second.get());
    impl_->colliderProxies.erase(pit);
  }
  for (auto& [b, p] : impl_->bodyProxies)
    for (Collider*& child : p->children)
      if (child == c) {
        child = nullptr;
        p->shapeDirty = true;
        impl_->ForgetPairsOf(c);
      }
}

void PhysicsWorld::ColliderChanged(Collider* c) {
  if (auto pit = impl_->colliderProxies.find(c); pit != impl_->colliderProxies.end()) pit->second->shapeDirty = true;
  for (auto& [b, p] : impl_->bodyProxies)
    if (std::find(p->children.begin(), p->children.end(), c) != p->children.end()) p->shapeDirty = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::AddBody(Rigidbody* b) {
  auto& v = impl_->bodies;
  if (std::find(v.begin(), v.end(), b) == v.end()) v.push_back(b);
  impl_->structureDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
  auto& v = impl_->bodies;
  auto it = std::find(v.begin(), v.end(), b);
  if (it == v.end()) return;
  v.erase(it);
  impl_->structureDirty = true;
  if (auto pit = impl_->bodyProxies.find(b); pit != impl_->bodyProxies.end()) {
    impl_->DestroyProxy(pit->second.get());
    impl_->bodyProxies.erase(pit);
  }
}

void PhysicsWorld::BodyChanged(Rigidbody* b) {
  if (auto pit = impl_->bodyProxies.find(b); pit != impl_->bodyProxies.end()) pit->second->settingsDirty = true;
  impl_->structureDirty = true;
}

void PhysicsWorld::ComponentDestroyed(Component* c) {
  if (auto* col = dynamic_cast<Collider*>(c)) RemoveCollider(col);
  if (auto* rb = dynamic_cast<Rigidbody*>(c)) RemoveBody(rb);
}

void PhysicsWorld::SyncStructure() {
  // Settings of live bodies may change without a structural change.
  for (auto& [b, p] : impl_->bodyProxies)
    if (p->settingsDirty || p->shapeDirty) impl_->structureDirty = true;
  impl_->Sync();
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->proxies.size()); }
int PhysicsWorld::touchingPairs() const { return static_cast<int>(impl_->pairs.size()); }

void PhysicsWorld::PhysicsStep(float dt) {
  Impl& m = *impl_;
  SyncStructure();
  m.PushTransforms(dt);
  m.world.stepSimulation(dt, 0, dt);
  m.PullTransforms();
  ++m.stepCount;
  m.events.clear();
  m.FindContacts();
  m.FindSeparations(contactGraceSteps);
  if (m.events.empty()) return;

  std::vector<Impl::Event> events;
  events.swap(m.events);
  for (const Impl::Event& e : events) {
    auto* a = static_cast<Collider*>(ObjectDB::Resolve(e.a));
    auto* b = static_cast<Collider*>(ObjectDB::Resolve(e.b));
    if (!a || !b) continue;
    switch (e.kind) {
      case Impl::EventKind::TriggerEnter:
        eventsDelivered_ += DeliverAround(*a, e.bodyA, kCbTrigger, [&](Component& c) { c.OnTriggerEnter(*b); });
        if ((a = static_cast<Collider*>(ObjectDB::Resolve(e.a))))
          eventsDelivered_ += DeliverAround(*b, e.bodyB, kCbTrigger, [&](Component& c) { c.OnTriggerEnter(*a); });
        break;
      case Impl::EventKind::TriggerExit:
        eventsDelivered_ += DeliverAround(*a, e.bodyA, kCbTrigger, [&](Component& c) { c.OnTriggerExit(*b); });
        if ((a = static_cast<Collider*>(ObjectDB::Resolve(e.a))))
          eventsDelivered_ += DeliverAround(*b, e.bodyB, kCbTrigger, [&](Component& c) { c.OnTriggerExit(*a); });
        break;
      case Impl::EventKind::CollisionEnter: {
        Collision ca = MakeCollision(a, b, e.bodyB, e.relVelocity, e.normalOnA, e.points);
        Collision cb = MakeCollision(b, a, e.bodyA, e.relVelocity * -1.0f, e.normalOnA * -1.0f, e.points);
        eventsDelivered_ += DeliverAround(*a, e.bodyA, kCbCollision, [&](Component& c) { c.OnCollisionEnter(ca); });
        if (ObjectDB::Resolve(e.a) && ObjectDB::Resolve(e.b))
          eventsDelivered_ += DeliverAround(*b, e.bodyB, kCbCollision, [&](Component& c) { c.OnCollisionEnter(cb); });
        break;
      }
    }
  }
}

// ---------------------------------------------------------------- ray casts

namespace {

struct RayFilter {
  LayerMask mask;
  bool hitTriggers;
  bool Accept(const btCollisionObject* o) const {
    auto* p = static_cast<PhysicsProxy*>(o->getUserPointer());
    if (!p) return false;
    if (p->kind == PhysicsProxy::Kind::Trigger && !hitTriggers) return false;
    return true;
  }
  Collider* ColliderOf(const btCollisionWorld::LocalRayResult& r) const {
    auto* p = static_cast<PhysicsProxy*>(r.m_collisionObject->getUserPointer());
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
    if (!c) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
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
  std::stable_sort(cb.hits.begin(), cb.hits.end(), [](auto& x, auto& y) { return x.first < y.first; });
  for (auto& [f, h] : cb.hits) {
    h.distance = f * len;
    out.push_back(h);
  }
  return out;
}

// ---------------------------------------------------------------- the vehicle kit's access

namespace bullet {

btDiscreteDynamicsWorld& WorldOf(PhysicsWorld& w) { return w.impl().world; }

btRigidBody* BodyOf(const Rigidbody& rb) {
  PhysicsProxy* p = PhysicsAccess::ProxyOf(rb);
  return p ? static_cast<btRigidBody*>(p->obj.get()) : nullptr;
}

Vec3 CenterOfMassOf(const Rigidbody& rb) {
  PhysicsProxy* p = PhysicsAccess::ProxyOf(rb);
  return p ? p->com : rb.centerOfMass();
}

void AttachAction(Rigidbody& rb, std::unique_ptr<btActionInterface> action) {
  PhysicsProxy* p = PhysicsAccess::ProxyOf(rb);
  if (!p) return;
  btDiscreteDynamicsWorld& world = Engine::Current().Module<PhysicsWorld>().impl().world;
  if (p->action && p->inWorld) world.removeAction(p->action.get());
  p->action = std::move(action);
  if (p->action && p->inWorld) world.addAction(p->action.get());
}

btActionInterface* ActionOf(const Rigidbody& rb) {
  PhysicsProxy* p = PhysicsAccess::ProxyOf(rb);
  return p ? p->action.get() : nullptr;
}

void DetachAction(Rigidbody& rb) { AttachAction(rb, nullptr); }

namespace {
struct SolidRay final : btCollisionWorld::ClosestRayResultCallback {
  const btCollisionObject* self;
  SolidRay(const btVector3& a, const btVector3& b, const btCollisionObject* s) : ClosestRayResultCallback(a, b), self(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self || !o->hasContactResponse()) return false;
    return ClosestRayResultCallback::needsCollision(proxy);
  }
};
}  // namespace

void* SolidGroundRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  SolidRay ray(from, to, self_);
  world_.rayTest(from, to, ray);
  if (!ray.hasHit()) return nullptr;
  result.m_hitPointInWorld = ray.m_hitPointWorld;
  result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
  result.m_distFraction = ray.m_closestHitFraction;
  return const_cast<btCollisionObject*>(ray.m_collisionObject);
}

}  // namespace bullet
}  // namespace engine
