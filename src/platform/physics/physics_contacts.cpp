/*
 * Turns the contact manifolds of Bullet's dispatcher into enter and exit events and calls the
 * matching component callbacks. FindContacts stamps touching pairs with the current step and
 * queues an enter event for new ones; FindSeparations then drops pairs whose stamp is too old, so
 * it has to run second or pairs still touching would look stale. Only triggers get an exit event.
 * pairs and pairIndex must change together, since the index maps a pair's key to its position in
 * the vector. Events carry handles, not pointers, and Deliver resolves them when it runs, because
 * a collider may be gone by then.
 */
#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/type_info.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_internal.h"

// Touching pairs, their begin and end, and the trigger and collision
// callbacks they cause.

namespace engine {

void PhysicsWorld::Impl::ForgetPairsOf(const Collider* c) {
  Handle h = static_cast<const Object*>(c)->handle();
  // Walking from the end suits the swap-remove: the pair moved into slot i comes from the back and
  // has already been checked. No exit event is queued for the pairs dropped here.
  for (size_t i = pairs.size(); i-- > 0;)
    if (pairs[i].a == h || pairs[i].b == h) RemovePairAt(i);
}

// Swap-remove: pair order only matters for exits found in the same step,
// which FindSeparations walks backwards.
void PhysicsWorld::Impl::RemovePairAt(size_t i) {
  // The key is computed from the pair, so it must be erased before the slot is overwritten.
  pairIndex.erase(PairKey(pairs[i].a, pairs[i].b));
  // With four pairs and i = 1, the pair from slot 3 moves to slot 1 and its index entry becomes 1.
  // If i is the last slot this is skipped, as it would put the key just erased back into the
  // index.
  if (i + 1 != pairs.size()) {
    pairs[i] = pairs.back();
    pairIndex[PairKey(pairs[i].a, pairs[i].b)] = i;
  }
  pairs.pop_back();
}

Vec3 PhysicsWorld::Impl::VelocityOf(const PhysicsProxy* p) {
  // Static colliders and triggers count as standing still.
  if (p->kind != PhysicsProxy::Kind::Body) return {};
  auto* rb = static_cast<const btRigidBody*>(p->obj.get());
  // The solver does not alter a kinematic body's velocity, so the live value is still right for
  // it. A dynamic body has already been slowed or bounced by now, hence the value saved before the
  // step.
  return rb->isKinematicObject() ? FromBt(rb->getLinearVelocity()) : p->velocityBeforeStep;
}

void PhysicsWorld::Impl::FindContacts() {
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
    // Triggers need real overlap, while solid contacts may be slightly apart: at a distance of
    // 0.01 a solid pair touches and a trigger pair does not.
    float limit = trigger ? 0.0f : kTouchSlop;
    // Index of the deepest point within the limit, or -1 for none. Distances of 0.01, -0.03 and
    // 0.05 give index 1. The child shapes at that point name the pair, so one manifold yields at
    // most one.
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
      // A known pair only gets a fresh stamp, so lasting contact causes no second enter event.
      pairs[it->second].lastSeen = stepCount;
      continue;
    }
    // The size before push_back is the slot the new pair is about to take.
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
      // Bullet's normal on B points towards A, which is the direction the a side wants; Deliver
      // negates it for b.
      e.normalOnA = FromBt(bp.m_normalWorldOnB);
      e.relVelocity = VelocityOf(pb) - VelocityOf(pa);
      for (int k = 0; k < np; ++k) {
        const btManifoldPoint& cp = m->getContactPoint(k);
        // Halfway between the two surfaces: each side's point lies inside the other.
        Vec3 mid = (FromBt(cp.getPositionWorldOnA()) + FromBt(cp.getPositionWorldOnB())) * 0.5f;
        // Every point within the slop is reported, not just the deepest one that named the pair.
        if (cp.getDistance() <= kTouchSlop) e.points.emplace_back(mid, cp.getDistance());
      }
    }
    events.push_back(std::move(e));
  }
}

void PhysicsWorld::Impl::FindSeparations(int graceSteps) {
  // Marks where this call's exits begin, so the reversal at the end leaves earlier events in
  // place.
  size_t first = events.size();
  for (size_t i = pairs.size(); i-- > 0;) {
    Pair& p = pairs[i];
    int64_t allowed = p.trigger ? 0 : graceSteps;
    // With graceSteps = 2, a collision last seen at step 10 survives step 12 (12 - 10 = 2) and is
    // dropped at step 13. A trigger pair ends on the first step it is not seen.
    if (stepCount - p.lastSeen <= allowed) continue;
    // Must be built before RemovePairAt, because p refers to the slot that call overwrites.
    if (p.trigger) events.push_back(Event{EventKind::TriggerExit, p.a, p.b, p.bodyA, p.bodyB, {}, {}, {}});
    RemovePairAt(i);
  }
  std::reverse(events.begin() + static_cast<std::ptrdiff_t>(first), events.end());
}

// ---------------------------------------------------------------- callbacks

namespace {

template <class Fn>
uint64_t DeliverTo(GameObject* go, uint32_t bit, Fn&& fn) {
  if (!go || !go->activeInHierarchy()) return 0;
  uint64_t n = 0;
  const auto& comps = go->components();
  // Indexed, with the size read again on each pass, because a callback may add components and
  // reallocate the vector under an iterator.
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
  // The body is resolved again because the first round of callbacks may have destroyed it. When
  // body and collider share one object, that object is told only once.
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
  // The result is a reference, so a missing collider can only be reported by throwing.
  if (!collider) ThrowNullReference();
  return collider->gameObject();
}

uint64_t PhysicsWorld::Impl::Deliver(const std::vector<Event>& list) {
  uint64_t delivered = 0;
  for (const Event& e : list) {
    auto* a = static_cast<Collider*>(ObjectDB::Resolve(e.a));
    auto* b = static_cast<Collider*>(ObjectDB::Resolve(e.b));
    if (!a || !b) continue;
    switch (e.kind) {
      case EventKind::TriggerEnter:
        delivered += DeliverAround(*a, e.bodyA, kCbTrigger, [&](Component& c) { c.OnTriggerEnter(*b); });
        if ((a = static_cast<Collider*>(ObjectDB::Resolve(e.a))))
          delivered += DeliverAround(*b, e.bodyB, kCbTrigger, [&](Component& c) { c.OnTriggerEnter(*a); });
        break;
      case EventKind::TriggerExit:
        delivered += DeliverAround(*a, e.bodyA, kCbTrigger, [&](Component& c) { c.OnTriggerExit(*b); });
        if ((a = static_cast<Collider*>(ObjectDB::Resolve(e.a))))
          delivered += DeliverAround(*b, e.bodyB, kCbTrigger, [&](Component& c) { c.OnTriggerExit(*a); });
        break;
      case EventKind::CollisionEnter: {
        // Both views are built before any callback runs, so b's side sees the values from the
        // impact. If a falls at (0, -5, 0) onto a static b, a is told a relative velocity of (0,
        // 5, 0) and b the negated (0, -5, 0).
        Collision ca = MakeCollision(a, b, e.bodyB, e.relVelocity, e.normalOnA, e.points);
        Collision cb = MakeCollision(b, a, e.bodyA, e.relVelocity * -1.0f, e.normalOnA * -1.0f, e.points);
        delivered += DeliverAround(*a, e.bodyA, kCbCollision, [&](Component& c) { c.OnCollisionEnter(ca); });
        // cb holds plain pointers to both colliders, and a's callbacks may have destroyed either
        // one, so b's side is told only if both still resolve.
        if (ObjectDB::Resolve(e.a) && ObjectDB::Resolve(e.b))
          delivered += DeliverAround(*b, e.bodyB, kCbCollision, [&](Component& c) { c.OnCollisionEnter(cb); });
        break;
      }
    }
  }
  return delivered;
}

}  // namespace engine
