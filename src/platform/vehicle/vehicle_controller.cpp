/*
 * Drives a three-wheeled vehicle on Bullet's raycast vehicle and follows it with a chase camera.
 * Each physics step makes sure the vehicle exists, turns the input axes into engine force, brakes
 * and steering, then applies surface grip and drag. The readings are refreshed after the step and
 * again each frame, and the late frame uses them to turn the wheel models. A shared stack of
 * handles decides which vehicle is the active player, which the camera falls back on when it has
 * no target.
 */
#include "platform/vehicle/vehicle_controller.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/type_builder.h"
#include "platform/input/virtual_input.h"
#include "platform/physics/bullet_bridge.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

RK_ENUM(engine::SpeedUnit, {{"KMH", 0}, {"MPH", 1}})

namespace engine {

RK_REGISTER(VehicleController)
RK_REGISTER(ChaseCamera)

namespace {

constexpr float kMilesPerKm = 0.62f;
// These are also Bullet's wheel indices, so they must match the order in which EnsureVehicle adds
// the wheels.
enum WheelIndex { kFront = 0, kRearLeft = 1, kRearRight = 2 };

// A reading for `expect field`; scene data and copies leave it alone.
template <class T, class G>
void ReadOnly(TypeBuilder<T>& b, const char* name, G (T::*getter)() const) {
  FieldInfo f;
  f.name = name;
  // Reading from scene data ignores the value; only the write side calls the getter.
  f.read = [](void*, const Value&, LoadContext&) {};
  f.write = [getter](const void* self) { return Codec<std::decay_t<G>>::Write((static_cast<const T*>(self)->*getter)()); };
  b.info().fields.push_back(std::move(f));
}

// The raycast vehicle and the ray caster it needs, owned by the body.
struct VehicleAction final : btActionInterface {
  // Must be declared before vehicle, because members are built in this order and vehicle takes its
  // address.
  bullet::SolidGroundRaycaster raycaster;
  btRaycastVehicle vehicle;
  VehicleAction(btCollisionWorld& world, btRigidBody* body, const btRaycastVehicle::btVehicleTuning& tuning)
      : raycaster(world, body), vehicle(tuning, body, &raycaster) {}
  void updateAction(btCollisionWorld* world, btScalar dt) override {
    // The update casts the wheel rays anew, and ApplySurfaces looks hits up by wheel index, so the
    // previous update's entries have to go first.
    raycaster.ClearHits();
    vehicle.updateAction(world, dt);
  }
  void debugDraw(btIDebugDraw*) override {}
};

// Ordered from the oldest to the latest claim to be the player. SetActivePlayer, OnDisable and the
// destructor keep each handle in it at most once.
std::vector<Handle>& PlayerStack() {
  static std::vector<Handle> s;  // handles outlive engines safely
  return s;
}

// Null when there is no body, or when the action attached to it is not a VehicleAction.
VehicleAction* ActionFor(const Rigidbody* rb) {
  return rb ? dynamic_cast<VehicleAction*>(bullet::ActionOf(*rb)) : nullptr;
}

}  // namespace

void VehicleController::Describe(TypeBuilder<VehicleController>& b) {
  b.Field("canControl", &VehicleController::canControl)
      .Field("speedUnit", &VehicleController::speedUnit)
      .Field("registerAsPlayer", &VehicleController::registerAsPlayer)
      .Field("maxSpeed", &VehicleController::maxSpeed)
      .Field("maxReverseSpeed", &VehicleController::maxReverseSpeed)
      .Field("motorForce", &VehicleController::motorForce)
      .Field("reverseForce", &VehicleController::reverseForce)
      .Field("brakeImpulse", &VehicleController::brakeImpulse)
      .Field("handbrakeImpulse", &VehicleController::handbrakeImpulse)
      .Field("coastImpulse", &VehicleController::coastImpulse)
      .Field("maxSteerAngle", &VehicleController::maxSteerAngle)
      .Field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
      .Field("airDrag", &VehicleController::airDrag)
      .Field("rollingResistance", &VehicleController::rollingResistance)
      .Field("frontWheelPosition", &VehicleController::frontWheelPosition)
      .Field("rearLeftWheelPosition", &VehicleController::rearLeftWheelPosition)
      .Field("rearRightWheelPosition", &VehicleController::rearRightWheelPosition)
      .Field("wheelRadius", &VehicleController::wheelRadius)
      .Field("suspensionRestLength", &VehicleController::suspensionRestLength)
      .Field("suspensionStiffness", &VehicleController::suspensionStiffness)
      .Field("suspensionDamping", &VehicleController::suspensionDamping)
      .Field("suspensionCompression", &VehicleController::suspensionCompression)
      .Field("frictionSlip", &VehicleController::frictionSlip)
      .Field("rollInfluence", &VehicleController::rollInfluence)
      .Field("kerbGrip", &VehicleController::kerbGrip)
      .Field("kerbRolling", &VehicleController::kerbRolling)
      .Field("dirtGrip", &VehicleController::dirtGrip)
      .Field("dirtRolling", &VehicleController::dirtRolling)
      .Field("grassGrip", &VehicleController::grassGrip)
      .Field("grassRolling", &VehicleController::grassRolling)
      .Field("frontWheelModel", &VehicleController::frontWheelModel)
      .Field("rearLeftWheelModel", &VehicleController::rearLeftWheelModel)
      .Field("rearRightWheelModel", &VehicleController::rearRightWheelModel)
      .Field("hornClip", &VehicleController::hornClip)
      .Field("hornSource", &VehicleController::hornSource);
  // These are computed values, offered under a name for checks but not loaded.
  ReadOnly(b, "speed", &VehicleController::speedKmh);
  ReadOnly(b, "forwardSpeed", &VehicleController::forwardSpeedKmh);
  ReadOnly(b, "speedInUnit", &VehicleController::speedInUnit);
  ReadOnly(b, "groundedWheels", &VehicleController::groundedWheels);
  ReadOnly(b, "surface", &VehicleController::surface);
  b.Op("Horn", &VehicleController::Horn).Op("SetActivePlayer", &VehicleController::SetActivePlayer);
}

// At 100 km/h this gives 100 or 62, depending on the unit.
float VehicleController::speedInUnit() const { return speedUnit == SpeedUnit::KMH ? speed_ : speed_ * kMilesPerKm; }

// Searches from the newest claim down and skips vehicles that are gone or inactive, so control
// falls back to an earlier one.
VehicleController* VehicleController::ActivePlayer() {
  auto& s = PlayerStack();
  for (auto it = s.rbegin(); it != s.rend(); ++it)
    if (auto* v = static_cast<VehicleController*>(ObjectDB::Resolve(*it)); v && v->isActiveAndEnabled()) return v;
  return nullptr;
}

void VehicleController::SetActivePlayer() {
  auto& s = PlayerStack();
  // Removing the old entry first moves a vehicle that is already listed to the top instead of
  // listing it twice.
  s.erase(std::remove(s.begin(), s.end(), handle()), s.end());
  s.push_back(handle());
}

VehicleController::~VehicleController() {
  auto& s = PlayerStack();
  s.erase(std::remove(s.begin(), s.end(), handle()), s.end());
}

void VehicleController::OnEnable() {
  if (registerAsPlayer) SetActivePlayer();
}

// Leaves the player stack and drops the Bullet vehicle. After enabling, the next physics step
// builds a new one from the current settings.
void VehicleController::OnDisable() {
  auto& s = PlayerStack();
  s.erase(std::remove(s.begin(), s.end(), handle()), s.end());
  if (auto* rb = gameObject().GetComponent<Rigidbody>()) bullet::DetachAction(*rb);
  // Without these resets the readings would keep the last values from before the vehicle was
  // disabled.
  speed_ = forwardSpeed_ = 0;
  grounded_ = 0;
}

// Builds the vehicle on first use and returns true at once when it is already attached. Tuning
// fields are copied in at this point, so later edits to the suspension values wait for a rebuild,
// while frictionSlip is written again by ApplySurfaces.
bool VehicleController::EnsureVehicle() {
  auto* rb = gameObject().GetComponent<Rigidbody>();
  // A kinematic body is not moved by forces, so there is nothing to drive.
  if (!rb || rb->isKinematic()) return false;
  if (ActionFor(rb)) return true;
  PhysicsWorld& world = Engine::Current().Module<PhysicsWorld>();
  // Comes before the body lookup. If there is still no body the method returns false, and the next
  // physics step tries again.
  world.SyncStructure();
  btRigidBody* body = bullet::BodyOf(*rb);
  if (!body) return false;

  btRaycastVehicle::btVehicleTuning tuning;
  tuning.m_suspensionStiffness = suspensionStiffness;
  tuning.m_suspensionDamping = suspensionDamping;
  tuning.m_suspensionCompression = suspensionCompression;
  tuning.m_frictionSlip = frictionSlip;
  // Bullet takes this travel in centimetres: a rest length of 0.3 becomes 30, so the suspension
  // may move by its whole length.
  tuning.m_maxSuspensionTravelCm = suspensionRestLength * 100;
  auto action = std::make_unique<VehicleAction>(bullet::WorldOf(world), body, tuning);
  btRaycastVehicle& v = action->vehicle;
  // Axis indices for right, up and forward: x, y and z.
  v.setCoordinateSystem(0, 1, 2);
  Vec3 com = bullet::CenterOfMassOf(*rb);
  const btVector3 down(0, -1, 0), axle(-1, 0, 0);
  auto add = [&](Vec3 p, bool front) {
    // Bullet puts a body's origin at its centre of mass, so the wheel positions are shifted to be
    // relative to it.
    btWheelInfo& w = v.addWheel(ToBt(p - com), down, axle, suspensionRestLength, wheelRadius, tuning, front);
    w.m_rollInfluence = rollInfluence;
  };
  // Added in WheelIndex order: front, rear left, rear right.
  add(frontWheelPosition, true);
  add(rearLeftWheelPosition, false);
  add(rearRightWheelPosition, false);
  // Wheels on the ground keep the body awake; a parked vehicle still answers input at once.
  body->setActivationState(DISABLE_DEACTIVATION);
  bullet::AttachAction(*rb, std::move(action));
  return true;
}

void VehicleController::OnPhysicsStep() {
  if (!EnsureVehicle()) return;
  auto* rb = gameObject().GetComponent<Rigidbody>();
  btRaycastVehicle& v = ActionFor(rb)->vehicle;
  btRigidBody* body = bullet::BodyOf(*rb);
  // Switching the body kinematic and back (the phone does) resets its
  // activation; a vehicle that falls asleep would ignore the pedals.
  if (!body->isStaticOrKinematicObject() && body->getActivationState() != DISABLE_DEACTIVATION)
    body->forceActivationState(DISABLE_DEACTIVATION);

  VirtualInput& in = Engine::Current().input();
  // Without control the pedals and steering read as 0, so the vehicle coasts to a stop instead of
  // holding its last input.
  float vert = canControl ? std::clamp(in.GetAxis("Vertical"), -1.0f, 1.0f) : 0.0f;
  float horiz = canControl ? std::clamp(in.GetAxis("Horizontal"), -1.0f, 1.0f) : 0.0f;
  bool handbrake = canControl && in.GetButton("Handbrake");

  Vec3 vel = FromBt(body->getLinearVelocity());
  // Signed speed along the vehicle's nose in km/h: 10 m/s forwards is 36, and rolling backwards is
  // negative.
  float fwd = Dot(vel, transform().forward()) * 3.6f;

  // With the pedal inside the 0.01 dead zone there is no drive, only the light coasting brake.
  float engineForce = 0, brake = coastImpulse;
  if (vert > 0.01f) {
    if (fwd < -1) {
      brake = vert * brakeImpulse;  // rolling back: the pedal brakes first
    } else {
      // The force fades as speed rises: half of it is left at half of maxSpeed and none at
      // maxSpeed. Clamp01 also stops it from exceeding the full force while rolling slowly
      // backwards.
      engineForce = vert * motorForce * Clamp01(1 - fwd / maxSpeed);
      brake = 0;
    }
  } else if (vert < -0.01f) {
    // The mirror case: above 1 km/h forwards the reverse pedal brakes, and only below that does it
    // drive backwards.
    if (fwd > 1) {
      brake = -vert * brakeImpulse;
    } else {
      // Here vert is negative and so is the force. At -10 km/h with a maxReverseSpeed of 20, half
      // of reverseForce is left.
      engineForce = vert * reverseForce * Clamp01(1 + fwd / maxReverseSpeed);
      brake = 0;
    }
  }
  throttle_ = vert;

  // The lower bound of 1 keeps a zero maxSpeed from dividing by zero.
  float speedShare = Clamp01(std::fabs(fwd) / std::max(maxSpeed, 1.0f));
  // Steering narrows with speed: with angles of 30 and 10 degrees, half of maxSpeed allows 20.
  steer_ = horiz * (maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * speedShare);
  v.setSteeringValue(steer_ * kDeg2Rad, kFront);
  // The rear wheels share the drive equally; the front one only steers and brakes.
  v.applyEngineForce(engineForce * 0.5f, kRearLeft);
  v.applyEngineForce(engineForce * 0.5f, kRearRight);
  v.setBrake(brake, kFront);
  // The larger of the two is used, so pulling the handbrake never weakens a harder pedal brake.
  float rear = handbrake ? std::max(brake, handbrakeImpulse) : brake;
  v.setBrake(rear, kRearLeft);
  v.setBrake(rear, kRearRight);

  // Air and rolling resistance: Bullet's wheels roll free.
  float rolling = ApplySurfaces();
  float sp = vel.Magnitude();
  // Near standstill there is no direction to push against, and dividing by sp would blow up.
  if (sp > 0.05f) {
    // Below 1 m/s rolling resistance shrinks with speed, so it does not push a nearly stopped
    // vehicle back and forth. Air drag grows with the square of speed.
    float resist = rollingResistance * rolling * std::min(sp, 1.0f) + airDrag * sp * sp;
    // Dividing by sp makes the vector exactly resist long: at 10 m/s with a resistance of 50 the
    // factor is -5, which gives 50 against the motion.
    body->applyCentralForce(ToBt(vel * (-resist / sp)));
  }
  UpdateReadings();
}

// A multiplier on frictionSlip. Surfaces not listed, asphalt among them, leave it at 1.
float VehicleController::GripOf(GroundSurface s) const {
  switch (s) {
    case GroundSurface::Kerb: return kerbGrip;
    case GroundSurface::Dirt: return dirtGrip;
    case GroundSurface::Grass: return grassGrip;
    default: return 1;
  }
}

float VehicleController::RollingOf(GroundSurface s) const {
  switch (s) {
    case GroundSurface::Kerb: return kerbRolling;
    case GroundSurface::Dirt: return dirtRolling;
    case GroundSurface::Grass: return grassRolling;
    default: return 1;
  }
}

// Sets each wheel's grip from the collider its ray last hit, records the surface most wheels stand
// on and returns the average rolling factor of the wheels in contact.
float VehicleController::ApplySurfaces() {
  VehicleAction* a = ActionFor(gameObject().GetComponent<Rigidbody>());
  if (!a) return 1;
  btRaycastVehicle& v = a->vehicle;
  const std::vector<Collider*>& hits = a->raycaster.hits();
  float rolling = 0;
  int grounded = 0, count[4] = {0, 0, 0, 0};
  for (int i = 0; i < v.getNumWheels(); ++i) {
    btWheelInfo& w = v.getWheelInfo(i);
    // The hit list can be shorter than the wheel count; a wheel without an entry counts as being
    // on asphalt.
    Collider* under = static_cast<size_t>(i) < hits.size() ? hits[static_cast<size_t>(i)] : nullptr;
    GroundSurface s = under ? under->surface : GroundSurface::Asphalt;
    // Set before the contact test, so an airborne wheel also gets a fresh value instead of keeping
    // the grip of the ground it left.
    w.m_frictionSlip = frictionSlip * GripOf(s);
    if (!w.m_raycastInfo.m_isInContact) continue;
    rolling += RollingOf(s);
    ++grounded;
    // The mask keeps the index inside the four counters whatever value the surface holds.
    ++count[static_cast<int>(s) & 3];
  }
  int best = 0;
  // The strict comparison lets the lower-numbered surface win a tie.
  for (int k = 1; k < 4; ++k)
    if (count[k] > count[best]) best = k;
  surface_ = grounded ? static_cast<GroundSurface>(best) : GroundSurface::Asphalt;
  // Averages over grounded wheels only: factors of 1, 1 and 4 give 2. In the air the factor is 1.
  return grounded ? rolling / static_cast<float>(grounded) : 1;
}

void VehicleController::UpdateReadings() {
  auto* rb = gameObject().GetComponent<Rigidbody>();
  VehicleAction* a = ActionFor(rb);
  // Without a vehicle the readings keep their values; OnDisable is what zeroes them.
  if (!a) return;
  btRigidBody* body = bullet::BodyOf(*rb);
  // The wheels' suspension impulse lands after Bullet integrates, so the
  // body's velocity along its up axis carries a step of gravity: leave it out.
  Vec3 up = transform().up();
  Vec3 vel = FromBt(body->getLinearVelocity());
  vel -= up * Dot(vel, up);
  speed_ = vel.Magnitude() * 3.6f;
  forwardSpeed_ = Dot(vel, transform().forward()) * 3.6f;
  int n = 0;
  for (int i = 0; i < a->vehicle.getNumWheels(); ++i)
    if (a->vehicle.getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
  grounded_ = n;
}

void VehicleController::OnFrame() {
  // Readings after the frame's steps (the last step's wheel rays).
  UpdateReadings();
  // GetButtonDown is polled per frame, not per physics step, so a press sounds once even if
  // several steps run.
  if (canControl && Engine::Current().input().GetButtonDown("Horn")) Horn();
}

void VehicleController::Horn() {
  // Counts the call even when there is no clip or source to play.
  ++horns_;
  AudioSource* src = hornSource.Get();
  // The assigned source comes first, then one on the same object.
  if (!src) src = gameObject().GetComponent<AudioSource>();
  if (src && hornClip) src->PlayOneShot(hornClip, 1);
}

void VehicleController::OnLateFrame() {
  Transform* models[3] = {frontWheelModel.Get(), rearLeftWheelModel.Get(), rearRightWheelModel.Get()};
  float dt = Engine::Current().deltaTime();
  // Degrees turned this frame. At 36 km/h with a radius of 0.5, 10 m/s makes 20 rad/s, about 23
  // degrees in 0.02 s. The lower bound guards against a zero radius.
  float spin = forwardSpeed_ / 3.6f / std::max(wheelRadius, 0.01f) * kRad2Deg * dt;
  // The authored rotations are taken once, before the first write, since reading them later would
  // add spin and steering to the base.
  if (!wheelBaseTaken_) {
    wheelBaseTaken_ = true;
    for (int i = 0; i < 3; ++i)
      if (models[i]) wheelBase_[i] = models[i]->localRotation();
  }
  for (int i = 0; i < 3; ++i) {
    if (!models[i]) continue;
    // Wrapped so the angle stays small and keeps its precision on long drives.
    wheelSpin_[i] = std::fmod(wheelSpin_[i] + spin, 360.0f);
    float yaw = i == kFront ? steer_ : 0;
    // Applied from right to left: authored pose, then spin about the axle, then steering about the
    // vertical, so the axle turns with the steering.
    models[i]->setLocalRotation(Quat::AngleAxis(yaw, Vec3::Up()) * Quat::AngleAxis(wheelSpin_[i], Vec3::Right()) *
                                wheelBase_[i]);
  }
}

// ---------------------------------------------------------------- ChaseCamera

void ChaseCamera::Describe(TypeBuilder<ChaseCamera>& b) {
  b.Field("target", &ChaseCamera::target)
      .Field("distance", &ChaseCamera::distance)
      .Field("height", &ChaseCamera::height)
      .Field("heightDamping", &ChaseCamera::heightDamping)
      .Field("rotationDamping", &ChaseCamera::rotationDamping)
      .Field("lookAtHeight", &ChaseCamera::lookAtHeight);
  b.Op("Snap", &ChaseCamera::Snap);
}

namespace {

// The assigned target wins; otherwise the camera follows whichever vehicle is the active player,
// and the result is null when there is neither.
Transform* ChaseTarget(const ChaseCamera& c) {
  if (Transform* t = c.target.Get()) return t;
  VehicleController* v = VehicleController::ActivePlayer();
  return v ? &v->transform() : nullptr;
}

float LerpAngle(float a, float b, float t) {
  // Finds the shortest way round, between -180 and 180. From 350 to 10 the sum is 200, which gives
  // 20 rather than -340. Adding 540 keeps the fmod input positive for angles within one turn.
  float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
  return a + d * Clamp01(t);
}

}  // namespace

// Jumps straight to the resting place behind the target, with no damping. Only the target's yaw is
// used, so its pitch and roll do not swing the camera.
void ChaseCamera::Snap() {
  Transform* t = ChaseTarget(*this);
  if (!t) return;
  float yaw = t->eulerAngles().y;
  Vec3 p = t->position() - Quat::Euler(0, yaw, 0) * Vec3::Forward() * distance;
  p.y = t->position().y + height;
  transform().setPosition(p);
  transform().LookAt(t->position() + Vec3::Up() * lookAtHeight);
}

void ChaseCamera::OnLateFrame() {
  Transform* t = ChaseTarget(*this);
  if (!t) return;
  float dt = Engine::Current().deltaTime();
  Vec3 here = transform().position();
  // Clamping inside LerpAngle means a long frame lands on the target's yaw instead of overshooting
  // it.
  float yaw = LerpAngle(transform().eulerAngles().y, t->eulerAngles().y, rotationDamping * dt);
  float y = here.y + (t->position().y + height - here.y) * Clamp01(heightDamping * dt);
  // Only yaw and height lag behind; the horizontal distance to the target is exact each frame.
  Vec3 p = t->position() - Quat::Euler(0, yaw, 0) * Vec3::Forward() * distance;
  p.y = y;
  transform().setPosition(p);
  // Comes after the move, because the look direction depends on the new position.
  transform().LookAt(t->position() + Vec3::Up() * lookAtHeight);
}

}  // namespace engine
