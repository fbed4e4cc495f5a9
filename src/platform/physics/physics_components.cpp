/*
 * Keeps each collider and rigidbody setting in its component and tells the PhysicsWorld module
 * when one changes, so that the matching Bullet object can follow. Enabling a component hands it
 * to the world, and disabling or destroying it takes it out again. Velocities are read from and
 * written to the Bullet body when there is one; until then a pending value in the component stands
 * in. Forces need a live, non-kinematic body and are dropped without one. The raycast, gravity and
 * layer calls at the end only forward to the world or the scene manager of the current engine.
 */
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

// The constraint values below are bit flags, so the combined names are sums of the single ones:
// FreezePosition is 2 + 4 + 8 = 14, FreezeRotation is 16 + 32 + 64 = 112, and FreezeAll is 14 +
// 112 = 126.
RK_ENUM(engine::ForceMode, {{"Force", 0}, {"Acceleration", 5}, {"Impulse", 1}, {"VelocityChange", 2}})
RK_ENUM(engine::RigidbodyConstraints,
        {{"None", 0}, {"FreezePositionX", 2}, {"FreezePositionY", 4}, {"FreezePositionZ", 8}, {"FreezePosition", 14},
         {"FreezeRotationX", 16}, {"FreezeRotationY", 32}, {"FreezeRotationZ", 64}, {"FreezeRotation", 112},
         {"FreezeAll", 126}})

namespace engine {

RK_REGISTER(Collider)
RK_REGISTER(BoxCollider)
RK_REGISTER(SphereCollider)
RK_REGISTER(CapsuleCollider)
RK_REGISTER(MeshCollider)
RK_REGISTER(Rigidbody)

namespace {

PhysicsWorld& World() { return Engine::Current().Module<PhysicsWorld>(); }
// Null when no engine is current or it has no physics world. Destructors and OnDisable go through
// this one, so a component that outlives the engine skips its removal instead of asking for a
// missing module.
PhysicsWorld* WorldIfAny() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->FindModule<PhysicsWorld>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- colliders

void Collider::Describe(TypeBuilder<Collider>& b) {
  b.Property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger)
      .Property("center", &Collider::center, &Collider::setCenter)
      .Field("surface", &Collider::surface);
}

// The world lists colliders by raw pointer, so the entry has to go before the memory does.
// OnDisable may already have removed it, which means RemoveCollider must accept a collider it no
// longer holds.
Collider::~Collider() {
  if (PhysicsWorld* w = WorldIfAny()) w->RemoveCollider(this);
}

void Collider::OnEnable() { World().AddCollider(this); }
void Collider::OnDisable() {
  if (PhysicsWorld* w = WorldIfAny()) w->RemoveCollider(this);
}

void Collider::MarkShapeChanged() {
  // A disabled collider is not in the world. Its new value just stays in the field until OnEnable
  // adds it.
  if (!isActiveAndEnabled()) return;
  if (PhysicsWorld* w = WorldIfAny()) w->ColliderChanged(this);
}

void Collider::setIsTrigger(bool v) {
  // Writing the same value again does not mark the shape as changed; the other collider setters
  // notify on each call.
  if (isTrigger_ == v) return;
  isTrigger_ = v;
  MarkShapeChanged();
}

void Collider::setCenter(Vec3 c) {
  center_ = c;
  MarkShapeChanged();
}

// Looked up on each call and not cached, so the answer follows a change of parent.
Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody>(); }

void BoxCollider::Describe(TypeBuilder<BoxCollider>& b) { b.Property("size", &BoxCollider::size, &BoxCollider::setSize); }
void BoxCollider::setSize(Vec3 s) {
  size_ = s;
  MarkShapeChanged();
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& b) {
  b.Property("radius", &SphereCollider::radius, &SphereCollider::setRadius);
}
void SphereCollider::setRadius(float r) {
  radius_ = r;
  MarkShapeChanged();
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& b) {
  b.Property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius)
      .Property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight)
      .Property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection);
}
void CapsuleCollider::setRadius(float r) {
  radius_ = r;
  MarkShapeChanged();
}
void CapsuleCollider::setHeight(float h) {
  height_ = h;
  MarkShapeChanged();
}
void CapsuleCollider::setDirection(int d) {
  direction_ = d;
  MarkShapeChanged();
}

void MeshCollider::Describe(TypeBuilder<MeshCollider>& b) {
  b.Field("vertices", &MeshCollider::vertices_)
      .Field("triangles", &MeshCollider::triangles_)
      .Property("convex", &MeshCollider::convex, &MeshCollider::setConvex);
}
void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
  // Both arrays are replaced before the single notification, so the world is never told of new
  // vertices while the old triangle indices are still in place.
  vertices_ = std::move(vertices);
  triangles_ = std::move(triangles);
  MarkShapeChanged();
}
void MeshCollider::setConvex(bool c) {
  convex_ = c;
  MarkShapeChanged();
}

// ---------------------------------------------------------------- Rigidbody

void Rigidbody::Describe(TypeBuilder<Rigidbody>& b) {
  b.Property("mass", &Rigidbody::mass, &Rigidbody::setMass)
      .Property("drag", &Rigidbody::drag, &Rigidbody::setDrag)
      .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag)
      .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity)
      .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setIsKinematic)
      .Property("constraints", &Rigidbody::constraints, &Rigidbody::setConstraints)
      .Property("centerOfMass", &Rigidbody::centerOfMass, &Rigidbody::setCenterOfMass)
      .Property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity)
      .Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::setAngularVelocity);
  b.Op("WakeUp", &Rigidbody::WakeUp);
}

Rigidbody::~Rigidbody() {
  if (PhysicsWorld* w = WorldIfAny()) w->RemoveBody(this);
}

void Rigidbody::OnEnable() { World().AddBody(this); }
void Rigidbody::OnDisable() {
  if (PhysicsWorld* w = WorldIfAny()) w->RemoveBody(this);
}

void Rigidbody::Changed() {
  // Without a proxy there is no Bullet object to update, and the value just waits in the
  // component's field.
  if (proxy_)
    if (PhysicsWorld* w = WorldIfAny()) w->BodyChanged(this);
}

void Rigidbody::setMass(float m) {
  mass_ = m;
  Changed();
}
void Rigidbody::setDrag(float d) {
  drag_ = d;
  Changed();
}
void Rigidbody::setAngularDrag(float d) {
  angularDrag_ = d;
  Changed();
}
void Rigidbody::setUseGravity(bool g) {
  useGravity_ = g;
  Changed();
}
void Rigidbody::setIsKinematic(bool k) {
  if (isKinematic_ == k) return;
  isKinematic_ = k;
  Changed();
}
void Rigidbody::setConstraints(RigidbodyConstraints c) {
  // Must be stored before the two setters run, because they filter by constraints_. Writing each
  // velocity back to itself then removes the newly frozen parts: with FreezePositionY, a velocity
  // of (3, -5, 0) becomes (3, 0, 0).
  constraints_ = c;
  Changed();
  // A frozen axis stops at once, whatever speed the body had along it.
  setVelocity(velocity());
  setAngularVelocity(angularVelocity());
}

namespace {
// Frozen axes do not move: the solver's factors only scale impulses, so a
// velocity set from code must lose its frozen parts too.
Vec3 Unfrozen(Vec3 v, RigidbodyConstraints c, RigidbodyConstraints bx, RigidbodyConstraints by, RigidbodyConstraints bz) {
  using C = RigidbodyConstraints;
  // The caller passes the three bits that belong to its kind of motion. With c = FreezePosition
  // (14), the position bits 2, 4 and 8 all match and v becomes zero, while the rotation bits 16,
  // 32 and 64 do not match and leave v alone.
  if ((c & bx) != C::None) v.x = 0;
  if ((c & by) != C::None) v.y = 0;
  if ((c & bz) != C::None) v.z = 0;
  return v;
}
}  // namespace
void Rigidbody::setCenterOfMass(Vec3 c) {
  centerOfMass_ = c;
  Changed();
}

Vec3 Rigidbody::velocity() const {
  // The solver changes the velocity during a step, so the live body is asked first and the pending
  // value only counts while there is no body.
  if (btRigidBody* rb = bullet::BodyOf(*this)) return FromBt(rb->getLinearVelocity());
  return pendingVelocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
  using C = RigidbodyConstraints;
  v = Unfrozen(v, constraints_, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
  // Stored whether or not a body exists, and already filtered, so the pending and the live value
  // obey the same constraints.
  pendingVelocity_ = v;
  if (btRigidBody* rb = bullet::BodyOf(*this)) {
    // Bullet derives a kinematic body's velocity from how it is moved, so the given value is only
    // remembered as pending and the getter goes on reporting Bullet's own.
    if (rb->isKinematicObject()) return;
    rb->setLinearVelocity(ToBt(v));
    // A sleeping body is not integrated, so a velocity other than zero has to wake it. Setting
    // zero leaves a sleeper asleep.
    if (v.SqrMagnitude() > 0) rb->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  if (btRigidBody* rb = bullet::BodyOf(*this)) return FromBt(rb->getAngularVelocity());
  return pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
  using C = RigidbodyConstraints;
  // Works like setVelocity, but with the rotation bits, so a frozen position axis has no effect on
  // spin.
  w = Unfrozen(w, constraints_, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
  pendingAngularVelocity_ = w;
  if (btRigidBody* rb = bullet::BodyOf(*this)) {
    if (rb->isKinematicObject()) return;
    rb->setAngularVelocity(ToBt(w));
    if (w.SqrMagnitude() > 0) rb->activate(true);
  }
}

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }
// Writes the transform at once, and position() reads that same transform. The Bullet body is not
// touched here.
void Rigidbody::MovePosition(Vec3 p) { transform().setPosition(p); }
void Rigidbody::MoveRotation(Quat q) { transform().setRotation(q); }

namespace {

// Forces reach the body through Bullet's accumulators, which the next step
// consumes; impulses change the velocity at once.
btRigidBody* DynamicBody(Rigidbody& b) {
  // Has to come before the lookup: a Rigidbody enabled since the last sync may have no Bullet body
  // yet, and its first force would be lost.
  World().SyncStructure();
  btRigidBody* rb = bullet::BodyOf(b);
  // Callers take null as "do nothing", so a force on a kinematic or absent body is dropped
  // silently.
  if (!rb || rb->isKinematicObject()) return nullptr;
  rb->activate(true);
  return rb;
}

}  // namespace

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
  btRigidBody* rb = DynamicBody(*this);
  if (!rb) return;
  btVector3 v = ToBt(f);
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(v); break;
    // Dividing by the inverse mass multiplies by the mass, which makes the result independent of
    // it. With mass 2 the inverse is 0.5, so an acceleration of 3 becomes a force of 6, and Bullet
    // turns that back into 3.
    case ForceMode::Acceleration: rb->applyCentralForce(v / rb->getInvMass()); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(v); break;
    // Bullet's force and impulse calls apply the linear factor themselves, but setLinearVelocity
    // does not, so it is multiplied in here to keep frozen axes still.
    case ForceMode::VelocityChange: rb->setLinearVelocity(rb->getLinearVelocity() + v * rb->getLinearFactor()); break;
  }
}

// Only the rotation is applied to f; the object's scale does not change the strength of the force.
void Rigidbody::AddRelativeForce(Vec3 f, ForceMode mode) { AddForce(transform().rotation() * f, mode); }

void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 position, ForceMode mode) {
  btRigidBody* rb = DynamicBody(*this);
  if (!rb) return;
  // Bullet wants the offset from the centre of mass in world axes, not a world point. An offset of
  // (1, 0, 0) with a force of (0, 10, 0) gives a torque of (0, 0, 10); a zero offset gives none.
  btVector3 rel = ToBt(position) - rb->getCenterOfMassPosition();
  btVector3 v = ToBt(f);
  switch (mode) {
    case ForceMode::Force: rb->applyForce(v, rel); break;
    case ForceMode::Acceleration: rb->applyForce(v / rb->getInvMass(), rel); break;
    case ForceMode::Impulse: rb->applyImpulse(v, rel); break;
    // Goes through an impulse instead of setting the velocity, because the offset must also cause
    // spin. The mass cancels out for the linear part only.
    case ForceMode::VelocityChange: rb->applyImpulse(v / rb->getInvMass(), rel); break;
  }
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
  btRigidBody* rb = DynamicBody(*this);
  if (!rb) return;
  btVector3 v = ToBt(t);
  switch (mode) {
    case ForceMode::Force: rb->applyTorque(v); break;
    // Inverting the world inverse inertia gives the inertia tensor itself, and inertia times
    // angular acceleration is the torque that produces it, whatever the body's mass and shape.
    case ForceMode::Acceleration: rb->applyTorque(rb->getInvInertiaTensorWorld().inverse() * v); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(v); break;
    case ForceMode::VelocityChange: rb->setAngularVelocity(rb->getAngularVelocity() + v * rb->getAngularFactor()); break;
  }
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* rb = bullet::BodyOf(*this);
  // A Rigidbody without a Bullet body counts as not sleeping.
  return rb && !rb->isActive();
}

void Rigidbody::WakeUp() {
  // Does not sync the structure first, unlike the force methods, so it does nothing while the body
  // is still to be created.
  if (btRigidBody* rb = bullet::BodyOf(*this)) rb->activate(true);
}

// ---------------------------------------------------------------- queries

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
// Null for a hit without a collider, so test it before use.
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggerInteraction triggers) {
  return World().Raycast(origin, direction, &hit, maxDistance, mask, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  // The null hit means the caller only wants to know whether something was struck, not where.
  return World().Raycast(origin, direction, nullptr, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                                            QueryTriggerInteraction triggers) {
  return World().RaycastAll(origin, direction, maxDistance, mask, triggers);
}

Vec3 Physics::gravity() { return World().gravity(); }
void Physics::setGravity(Vec3 g) { World().setGravity(g); }
bool Physics::queriesHitTriggers() { return World().queriesHitTriggers; }
void Physics::setQueriesHitTriggers(bool v) { World().queriesHitTriggers = v; }

int Layers::NameToLayer(const std::string& name) { return Engine::Current().scenes().LayerIndex(name); }
std::string Layers::LayerToName(int layer) { return Engine::Current().scenes().LayerName(layer); }
LayerMask Layers::GetMask(std::initializer_list<std::string> names) {
  LayerMask m;
  for (const std::string& n : names) {
    int l = NameToLayer(n);
    // A negative index adds no bit, and a repeated name sets the same bit again without harm.
    // Layers 0 and 5 contribute 1 and 32, together 33.
    if (l >= 0) m.value |= 1u << l;
  }
  return m;
}

}  // namespace engine
