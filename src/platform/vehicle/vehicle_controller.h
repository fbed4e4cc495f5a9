#pragma once
// The player vehicle of the vehicle kit, tuned as an auto-rickshaw: three
// wheels (one steered at the front, two driven at the back), light, about
// 55 km/h flat out. It rides on Bullet's raycast vehicle over the Rigidbody
// and colliders of its own object; its wheel rays pass through trigger
// volumes, so pads and checkpoints on the road never lift it.
//
// Driving comes from the touch-input kit: axis "Vertical" (throttle ahead,
// brake, then reverse once stopped), axis "Horizontal" (steering, right
// positive), buttons "Handbrake" (held) and "Horn" (pressed), so the
// frontend, scenarios, on-screen TouchButtons and an automated driver all
// drive it the same way. While `canControl` is false the inputs read zero.
//
// The active player vehicle is the one enabled most recently with
// `registerAsPlayer` (the HUD's speedometer reads it).
//
// Each wheel grips and rolls by the surface of the collider under it: off
// the asphalt (kerbs, dirt, grass) a wheel slides sooner and the vehicle
// drags more, so leaving the road slows it and makes it wander.

#include <memory>

#include "platform/assets/asset.h"
#include "platform/core/component.h"
#include "platform/math/quat.h"
#include "platform/core/ref.h"
#include "platform/math/vec.h"
#include "platform/physics/collider.h"

namespace engine {

class AudioSource;
class Rigidbody;

enum class SpeedUnit { KMH, MPH };

class VehicleController : public Behaviour {
 public:
  RK_COMPONENT(VehicleController, Behaviour)

  bool canControl = true;  // driving input reaches the vehicle
  SpeedUnit speedUnit = SpeedUnit::KMH;
  bool registerAsPlayer = true;

  float maxSpeed = 55;              // km/h, where the motor stops pulling
  float maxReverseSpeed = 15;       // km/h
  float motorForce = 1700;          // N at the rear wheels from standstill
  float reverseForce = 1000;        // N
  float brakeImpulse = 14;          // per wheel and physics step at full brake (Bullet units, N·s)
  float handbrakeImpulse = 25;      // rear wheels
  float coastImpulse = 0.6f;        // rolling friction with no pedal
  float maxSteerAngle = 32;         // degrees, at standstill
  float highSpeedSteerAngle = 12;   // degrees, at maxSpeed
  float airDrag = 0.9f;             // N per (m/s)^2
  float rollingResistance = 50;     // N

  // Wheels, in the object's local frame.
  Vec3 frontWheelPosition{0, 0.45f, 1.0f};
  Vec3 rearLeftWheelPosition{-0.6f, 0.45f, -0.8f};
  Vec3 rearRightWheelPosition{0.6f, 0.45f, -0.8f};
  float wheelRadius = 0.26f;
  float suspensionRestLength = 0.25f;
  float suspensionStiffness = 30;   // per kg of chassis
  float suspensionDamping = 2.3f;
  float suspensionCompression = 4.4f;
  float frictionSlip = 1.4f;
  float rollInfluence = 0.05f;      // low: three-wheelers tip easily

  // Off the asphalt: grip (times frictionSlip) and rolling resistance (times
  // rollingResistance) on each surface; asphalt is 1 and 1.
  float kerbGrip = 0.9f;
  float kerbRolling = 2;
  float dirtGrip = 0.7f;
  float dirtRolling = 4;
  float grassGrip = 0.55f;
  float grassRolling = 7;

  // Optional wheel models the kit turns and steers.
  Ref<Transform> frontWheelModel;
  Ref<Transform> rearLeftWheelModel;
  Ref<Transform> rearRightWheelModel;

  std::shared_ptr<AudioClip> hornClip;
  Ref<AudioSource> hornSource;  // empty: the AudioSource on this object

  // ---- runtime ----
  // Speed over ground, never negative.
  float speedKmh() const { return speed_; }
  // Along the vehicle's forward: negative when reversing.
  float forwardSpeedKmh() const { return forwardSpeed_; }
  // In the unit setting (miles per hour = km/h × 0.62).
  float speedInUnit() const;
  int groundedWheels() const { return grounded_; }
  // What most of the grounded wheels stand on (asphalt when airborne).
  GroundSurface surface() const { return surface_; }
  float throttle() const { return throttle_; }
  float steerAngle() const { return steer_; }  // degrees, front wheel
  int hornCount() const { return horns_; }

  static VehicleController* ActivePlayer();
  void SetActivePlayer();
  void Horn();

  ~VehicleController() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnLateFrame() override;

 protected:
  float speed_ = 0;

 private:
  bool EnsureVehicle();
  void UpdateReadings();
  // Grip per wheel and rolling resistance from what the wheels last stood on.
  float ApplySurfaces();
  float GripOf(GroundSurface s) const;
  float RollingOf(GroundSurface s) const;

  float forwardSpeed_ = 0;
  float throttle_ = 0;
  float steer_ = 0;
  int grounded_ = 0;
  GroundSurface surface_ = GroundSurface::Asphalt;
  int horns_ = 0;
  float wheelSpin_[3] = {0, 0, 0};
  // Each wheel model's authored rotation (a cylinder laid on its side, say);
  // steering and spin turn it about the vehicle's axes on top of that.
  Quat wheelBase_[3];
  bool wheelBaseTaken_ = false;
};

// A camera that trails its target from behind and above, turning after it
// with damping (the driving view). Without a target it follows the active
// player vehicle.
class ChaseCamera final : public Behaviour {
 public:
  RK_COMPONENT(ChaseCamera, Behaviour)

  Ref<Transform> target;
  float distance = 6;        // metres behind
  float height = 2.5f;       // metres above
  float heightDamping = 2;
  float rotationDamping = 3;
  float lookAtHeight = 1;    // aims this far above the target's origin

  void OnLateFrame() override;
  // Jumps straight to the resting place behind the target.
  void Snap();
};

}  // namespace engine
