/*
 * Keeps the lists of registered colliders and bodies, and the Bullet proxies built from them, in
 * step with the scene. Adding or changing a component only marks work as pending; SyncStructure
 * has it built, and both the step and the ray queries call that first. Removal also destroys the
 * component's own proxy at once. The functions at the end reach a body's Bullet object and the
 * action attached to it, which are available only while the body has a proxy.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_internal.h"

// The world's lifecycle, registration and the order of a step. Bodies and
// shapes live in physics_bodies.cpp, contacts in physics_contacts.cpp, ray
// casts in physics_raycasts.cpp.

namespace engine {

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { impl_->world.setGravity(ToBt(gravity_)); }

// The proxies are freed with impl_, so a body that outlives the world must not keep a pointer to
// one.
PhysicsWorld::~PhysicsWorld() {
  for (auto& [b, p] : impl_->bodyProxies)
    if (p->body) PhysicsAccess::ProxyOf(*p->body) = nullptr;
}

void PhysicsWorld::setGravity(Vec3 g) {
  gravity_ = g;
  impl_->world.setGravity(ToBt(g));
  // Bullet's own setter skips sleeping bodies. Each body that uses gravity is therefore given the
  // value here and woken, or it would stay at rest under the old gravity.
  for (PhysicsProxy* p : impl_->proxies)
    if (p->body && p->body->useGravity()) {
      auto* rb = static_cast<btRigidBody*>(p->obj.get());
      rb->setGravity(ToBt(g));
      rb->activate(true);
    }
}

void PhysicsWorld::AddCollider(Collider* c) {
  auto& v = impl_->colliders;
  // Registering the same collider twice keeps a single entry.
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
        // The slot is emptied, not erased, so the other children keep their index until the shape
        // is rebuilt: {A, B, C} without B becomes {A, null, C}.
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
    // Must come before the erase, which frees the proxy.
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

// Counts proxies, including any that have no Rigidbody.
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->proxies.size()); }
int PhysicsWorld::touchingPairs() const { return static_cast<int>(impl_->pairs.size()); }

void PhysicsWorld::PhysicsStep(float dt) {
  Impl& m = *impl_;
  SyncStructure();
  m.PushTransforms(dt);
  // With zero substeps Bullet advances by exactly dt in one step, keeping no leftover time and
  // interpolating nothing: a dt of 0.02 simulates 0.02 seconds.
  m.world.stepSimulation(dt, 0, dt);
  m.PullTransforms();
  ++m.stepCount;
  m.events.clear();
  m.FindContacts();
  m.FindSeparations(contactGraceSteps);
  if (m.events.empty()) return;

  // The list is moved to a local first, so changes to m.events during delivery cannot disturb the
  // one being read.
  std::vector<Impl::Event> events;
  events.swap(m.events);
  eventsDelivered_ += m.Deliver(events);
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

// Without a proxy the call does nothing and the action passed in is destroyed on return, so the
// body has to be built first.
void AttachAction(Rigidbody& rb, std::unique_ptr<btActionInterface> action) {
  PhysicsProxy* p = PhysicsAccess::ProxyOf(rb);
  if (!p) return;
  btDiscreteDynamicsWorld& world = Engine::Current().Module<PhysicsWorld>().impl().world;
  // Bullet holds a raw pointer, so the old action must leave the world before the assignment below
  // frees it.
  if (p->action && p->inWorld) world.removeAction(p->action.get());
  p->action = std::move(action);
  if (p->action && p->inWorld) world.addAction(p->action.get());
}

// The proxy keeps ownership; the pointer goes stale once AttachAction replaces the action or the
// proxy is freed.
btActionInterface* ActionOf(const Rigidbody& rb) {
  PhysicsProxy* p = PhysicsAccess::ProxyOf(rb);
  return p ? p->action.get() : nullptr;
}

// A null action takes the old one out of the world and frees it, and nothing is added in its
// place.
void DetachAction(Rigidbody& rb) { AttachAction(rb, nullptr); }

}  // namespace bullet
}  // namespace engine
