/*
 * Keeps a Bullet object for each collider and rigidbody the physics world simulates, tied together
 * by a proxy that holds the object, its shapes and the last known pose. Sync matches proxies to
 * the current colliders and bodies, building, updating or destroying them through the Ensure
 * functions and DestroyProxy. PushTransforms carries scene poses into Bullet, and PullTransforms
 * brings the poses of active dynamic bodies back. Both rely on lastPos and lastRot to tell a move
 * made by the scene from one made by the simulation. The proxy maps own the proxies; the proxies
 * list only points at them.
 */
#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"

// Proxies and their shapes, bodies and their settings, and moving bodies
// between transforms and the simulation.

namespace engine {

// Does nothing when the proxy is already out, so callers need not check first. The action leaves
// before its body, and both stay owned by the proxy, ready for AddToWorld to put back.
void PhysicsWorld::Impl::RemoveFromWorld(PhysicsProxy& p) {
  if (!p.inWorld) return;
  if (p.action) world.removeAction(p.action.get());
  if (auto* rb = btRigidBody::upcast(p.obj.get()))
    world.removeRigidBody(rb);
  else
    world.removeCollisionObject(p.obj.get());
  p.inWorld = false;
}

void PhysicsWorld::Impl::AddToWorld(PhysicsProxy& p) {
  if (p.inWorld) return;
  if (auto* rb = btRigidBody::upcast(p.obj.get()))
    world.addRigidBody(rb, p.group, p.mask);
  else
    world.addCollisionObject(p.obj.get(), p.group, p.mask);
  // The action returns along with the body, so a rebuild that takes the proxy out and in again
  // does not lose it.
  if (p.action) world.addAction(p.action.get());
  p.inWorld = true;
}

// Unhooks the proxy from everything that points at it but does not free it: the caller must then
// reset or erase the map slot that owns it.
void PhysicsWorld::Impl::DestroyProxy(PhysicsProxy* p) {
  RemoveFromWorld(*p);
  for (Collider* c : p->children)
    if (c) ForgetPairsOf(c);
  proxies.erase(std::remove(proxies.begin(), proxies.end(), p), proxies.end());
  if (p->body) PhysicsAccess::ProxyOf(*p->body) = nullptr;
}

// Returns null when the collider yields no usable shape, and BuildShape then skips it. Primitives
// use the absolute scale, since a size cannot be negative, while mesh vertices use the signed
// scale so that a mirrored object gets a mirrored mesh.
std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::MakeShape(PhysicsProxy& p, Collider* c, bool mustBeConvex) {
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
    // Bullet's capsule height is the distance between the cap centres, so both radii come off. At
    // scale 1, radius 0.5 and height 2 give r = 0.5 and h = 1; a height below twice the radius
    // gives h = 0, in effect a sphere.
    float h = std::max(cap->height() * along - 2 * r, 0.0f);
    if (d == 0) return std::make_unique<btCapsuleShapeX>(r, h);
    if (d == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
    return std::make_unique<btCapsuleShape>(r, h);
  }
  if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
    const auto& v = mesh->vertices();
    const auto& t = mesh->triangles();
    if (v.empty()) return nullptr;
    // Bullet's triangle mesh shape is meant for objects the solver does not move, so a dynamic
    // body gets the hull even if the collider is marked concave.
    if (mesh->convex() || mustBeConvex) {
      auto hull = std::make_unique<btConvexHullShape>();
      for (Vec3 x : v) hull->addPoint(ToBt(Scale(x, s)), false);
      hull->setMargin(0.005f);  // Bullet pads hulls outward; keep the surface where the mesh is
      hull->recalcLocalAabb();
      return hull;
    }
    auto tm = std::make_unique<btTriangleMesh>();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      // An index outside the vertex list becomes a default Vec3 instead of reading past the
      // vector. The loop drops an incomplete last triangle: 7 indices give 2 triangles.
      auto at = [&](int k) { return k >= 0 && k < static_cast<int>(v.size()) ? Scale(v[static_cast<size_t>(k)], s) : Vec3{}; };
      tm->addTriangle(ToBt(at(t[i])), ToBt(at(t[i + 1])), ToBt(at(t[i + 2])));
    }
    if (tm->getNumTriangles() == 0) return nullptr;
    auto shape = std::make_unique<btBvhTriangleMeshShape>(tm.get(), true);
    // The Bullet shape only points at the triangle data, so the proxy must keep the mesh alive for
    // as long as the shape.
    p.meshes.push_back(std::move(tm));
    return shape;
  }
  return nullptr;
}

void PhysicsWorld::Impl::BuildShape(PhysicsProxy& p) {
  // Out of the world first: the broadphase caches algorithms for the old parts.
  bool wasIn = p.inWorld;
  RemoveFromWorld(p);
  std::unique_ptr<btCompoundShape> oldShape = std::move(p.shape);
  // Parts go before meshes because a triangle shape refers to its mesh data.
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
    // The offset is in the root's rotated axes but not divided by its scale, which the shape
    // already includes. With an unrotated root at (10, 0, 0), a collider centre at (10, 1, 0) and
    // a centre of mass of (0, 0.5, 0), the part sits at (0, 0.5, 0).
    Vec3 rel = invRoot * (worldCenter - rootPos) - p.com;
    Quat relRot = invRoot * ct.rotation();
    compound->addChildShape(btTransform(ToBt(relRot), ToBt(rel)), part.get());
    p.parts.push_back(std::move(part));
    kept.push_back(c);
  }
  // From here children, parts and the compound's child shapes share one index order, with null and
  // shapeless colliders left out.
  p.children = std::move(kept);
  p.shape = std::move(compound);
  // A lone shape at the object's origin goes in directly: compound pairs
  // cost several times more in the narrowphase.
  p.active = p.shape.get();
  if (p.parts.size() == 1) {
    const btTransform& local = p.shape->getChildTransform(0);
    // The origin may be off by at most a micrometre. The absolute value of w is tested because a
    // quaternion and its negative are the same rotation.
    if (local.getOrigin().length2() < 1e-12f && std::fabs(local.getRotation().w()) > 1 - 1e-7f) p.active = p.parts[0].get();
  }
  // On the first build there is no object yet; the Ensure functions build the shape first and then
  // create the object with it.
  if (p.obj) p.obj->setCollisionShape(p.active);
  if (wasIn) AddToWorld(p);
  p.lastScale = root.lossyScale();
  p.shapeDirty = false;
}

// Runs with the body out of the world, because Bullet takes the group and mask when a body is
// added. The AddToWorld at the end puts the new ones into effect.
void PhysicsWorld::Impl::ApplyBodySettings(PhysicsProxy& p) {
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
    // Fallback for a body without any shapes, which has nothing to calculate inertia from.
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
  // Bullet multiplies velocity by (1 - damping)^dt, so this damping makes it decay as exp(-drag *
  // dt) whatever the step length. A drag of 1 gives a damping of about 0.632, and a drag of 0
  // gives none.
  rb->setDamping(damping(b.drag()), damping(b.angularDrag()));
  int fl = rb->getFlags();
  if (b.useGravity()) {
    rb->setFlags(fl & ~BT_DISABLE_WORLD_GRAVITY);
    rb->setGravity(world.getGravity());
  } else {
    // The flag is needed as well as the zero gravity: without it, adding the body to the world
    // would set the world's gravity on it again.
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

// Takes the pose of the game object, not of the centre of mass. With no rotation, position (0, 0,
// 0) and com (0, 0.5, 0) put Bullet's origin at (0, 0.5, 0). PullTransforms does the reverse.
void PhysicsWorld::Impl::PlaceObject(PhysicsProxy& p, Vec3 pos, Quat rot) {
  btTransform tr(ToBt(rot), ToBt(pos + rot * p.com));
  p.obj->setWorldTransform(tr);
  p.obj->setInterpolationWorldTransform(tr);
  if (auto* rb = btRigidBody::upcast(p.obj.get())) {
    if (rb->getMotionState()) rb->getMotionState()->setWorldTransform(tr);
    // A sleeping body that is moved must wake, or it could hang where it was put.
    if (!rb->isStaticOrKinematicObject()) rb->activate(true);
  }
  if (p.inWorld) world.updateSingleAabb(p.obj.get());
}

// The returned pointer carries ownership, and the caller must store it in a map slot at once.
PhysicsProxy* PhysicsWorld::Impl::CreateProxy(PhysicsProxy::Kind kind, GameObject* go) {
  auto p = std::make_unique<PhysicsProxy>();
  p->kind = kind;
  p->go = go;
  PhysicsProxy* raw = p.get();
  proxies.push_back(raw);
  return p.release();
}

PhysicsProxy& PhysicsWorld::Impl::EnsureColliderProxy(Collider* c, PhysicsProxy::Kind kind, Rigidbody* owner) {
  auto& slot = colliderProxies[c];
  // Group, mask and object type are fixed at creation, so a collider that changes kind or owner
  // gets a new proxy.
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

PhysicsProxy& PhysicsWorld::Impl::EnsureBodyProxy(Rigidbody* b, std::vector<Collider*> children) {
  auto& slot = bodyProxies[b];
  if (!slot) {
    slot.reset(CreateProxy(PhysicsProxy::Kind::Body, &b->gameObject()));
    PhysicsProxy& p = *slot;
    p.body = b;
    p.owner = b;
    p.children = std::move(children);
    p.com = b->centerOfMass();
    BuildShape(p);
    // The mass of 1 is a placeholder that makes the body dynamic; ApplyBodySettings below sets the
    // real mass and inertia.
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
      // Hands over the velocity held on the Rigidbody from before Bullet had a body for it.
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

// Marks and sweeps: every proxy starts unseen, the Ensure functions mark those still wanted, and
// the rest are destroyed. A solid collider that has joined a body is not marked, so its old static
// proxy goes too.
void PhysicsWorld::Impl::Sync() {
  if (!structureDirty) return;
  structureDirty = false;
  for (PhysicsProxy* p : proxies) p->seen = false;

  std::unordered_map<const Rigidbody*, std::vector<Collider*>> bodyChildren;
  // Gives each simulated body an entry, even one without colliders; the owner check below depends
  // on it.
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
  // Must follow the collider loop, which completes each body's list of children.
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

namespace {

// Compares local values up the parent chain, which avoids computing a world pose for scenery that
// stands still. The pointer check catches a new parent with equal values, and the final count a
// shorter chain: 3 recorded levels against 2 now is a change.
bool ChainUnchanged(const PhysicsProxy& p) {
  size_t i = 0;
  for (const Transform* t = &p.go->transform(); t; t = t->parent(), ++i) {
    if (i >= p.chain.size()) return false;
    const PhysicsProxy::Placement& c = p.chain[i];
    if (c.t != t || !(c.p == t->localPosition()) || !(c.r == t->localRotation()) || !(c.s == t->localScale()))
      return false;
  }
  return i == p.chain.size();
}

void RecordChain(PhysicsProxy& p) {
  p.chain.clear();
  for (const Transform* t = &p.go->transform(); t; t = t->parent())
    p.chain.push_back({t, t->localPosition(), t->localRotation(), t->localScale()});
}

}  // namespace

void PhysicsWorld::Impl::PushTransforms(float dt) {
  for (PhysicsProxy* p : proxies) {
    bool bodyless = p->kind != PhysicsProxy::Kind::Body;
    // Bodies never take this shortcut, as the code below must still record their velocity or stop
    // a kinematic one.
    if (bodyless && ChainUnchanged(*p)) continue;
    if (bodyless) RecordChain(*p);
    Transform& t = p->go->transform();
    Vec3 pos = t.position();
    Quat rot = t.rotation();
    if (bodyless && !(t.lossyScale() == p->lastScale)) BuildShape(*p);
    auto* rb = btRigidBody::upcast(p->obj.get());
    bool kinematic = rb && rb->isKinematicObject();
    if (rb && !kinematic) p->velocityBeforeStep = FromBt(rb->getLinearVelocity());
    if (pos == p->lastPos && rot == p->lastRot) {
      if (kinematic) {
        // A kinematic body that has stopped must lose the speed from its last move, or it would go
        // on pushing what touches it.
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
      }
      continue;
    }
    if (kinematic && dt > 0) {
      // Bodies pushed by a kinematic mover need its speed.
      rb->setLinearVelocity(ToBt((pos - p->lastPos) / dt));
      Quat d = rot * Quat::Inverse(p->lastRot);
      // Picks the shorter way round. A w of -0.966 would read as a turn of about 330 degrees;
      // negated, it is 30 degrees the other way.
      if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
      float angle = 2 * std::acos(std::clamp(d.w, -1.0f, 1.0f));
      Vec3 axis = Vec3{d.x, d.y, d.z}.Normalized();
      rb->setAngularVelocity(ToBt(axis * (angle / dt)));
    }
    // Reached for a dynamic body when the scene has moved it since the last pull: it jumps to the
    // new pose and keeps its velocity.
    PlaceObject(*p, pos, rot);
    p->lastPos = pos;
    p->lastRot = rot;
  }
}

void PhysicsWorld::Impl::PullTransforms() {
  for (PhysicsProxy* p : proxies) {
    if (p->kind != PhysicsProxy::Kind::Body) continue;
    auto* rb = static_cast<btRigidBody*>(p->obj.get());
    // Kinematic bodies follow their transforms, and a sleeping body has not moved, so neither is
    // written back.
    if (rb->isKinematicObject() || !rb->isActive()) continue;
    const btTransform& tr = rb->getWorldTransform();
    Quat rot = FromBt(tr.getRotation()).Normalized();
    Vec3 pos = FromBt(tr.getOrigin()) - rot * p->com;
    Transform& t = p->go->transform();
    t.SetPositionAndRotation(pos, rot);
    // Read back from the transform rather than copied from pos, since a parent's conversion can
    // round the value. PushTransforms compares exactly and would take the difference for a move by
    // the scene.
    p->lastPos = t.position();
    p->lastRot = t.rotation();
  }
}

}  // namespace engine
