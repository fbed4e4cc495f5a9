/*
 * Moves the rickshaw back to a road when it drops below a height floor or stays tipped over too
 * long. OnFrame finds the rickshaw through GameManager, runs the checks and, while it stands well,
 * saves its spot. Recover searches at the saved height and falls back on the saved spot.
 */
#include "driving/road_recovery.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/type_builder.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/physics/rigidbody.h"
#include "platform/text/format.h"
#include "platform/vehicle/vehicle_controller.h"

RK_REGISTER(RoadRecovery)

void RoadRecovery::Describe(engine::TypeBuilder<RoadRecovery>& b) {
  b.Field("minHeight", &RoadRecovery::minHeight)
      .Field("stuckSeconds", &RoadRecovery::stuckSeconds)
      .Field("tiltLimit", &RoadRecovery::tiltLimit)
      .Field("roadAreaMask", &RoadRecovery::roadAreaMask)
      .Field("searchRadius", &RoadRecovery::searchRadius);
}

void RoadRecovery::OnFrame() {
  engine::Engine& e = engine::Engine::Current();
  if (!rikshaw_) {
    // The search walks the loaded scenes: not every frame while there is nothing to find.
    if (e.unscaledTime() < nextLookup_) return;
    nextLookup_ = e.unscaledTime() + 1;
    if (auto gm = GameManager::Instance()) rikshaw_ = gm->Rikshaw;
    if (!rikshaw_) return;
  }
  engine::GameObject& r = *rikshaw_;
  if (!r.activeInHierarchy()) return;
  auto* body = r.GetComponent<engine::Rigidbody>();
  // The side timer is cleared too, so time counted before a kinematic spell does not carry on
  // after it.
  if (body && body->isKinematic()) {
    onSide_ = 0;
    return;
  }
  engine::Transform& t = r.transform();
  engine::Vec3 at = t.position();
  if (at.y < minHeight) {
    Recover(r, "fell off the road");
    return;
  }
  // The clamp keeps a dot product rounded just past 1 from making acos return NaN. Upright gives 0
  // degrees, flat on its side 90.
  float tilt = std::acos(engine::Clamp(engine::Dot(t.up(), engine::Vec3::Up()), -1, 1)) * engine::kRad2Deg;
  if (tilt > tiltLimit) {
    onSide_ += e.deltaTime();
    if (onSide_ >= stuckSeconds) Recover(r, "lay on its side");
    return;
  }
  onSide_ = 0;
  auto* v = r.GetComponent<engine::VehicleController>();
  // Between 20 degrees and tiltLimit the timer resets but no spot is saved.
  if (tilt < 20 && (!v || v->groundedWheels() > 0)) {
    groundY_ = at.y;
    lastSafe_ = at;
    haveSafe_ = true;
  }
}

void RoadRecovery::Recover(engine::GameObject& rikshaw, const char* why) {
  engine::Transform& t = rikshaw.transform();
  engine::Vec3 from = t.position();
  // Look from the height of the ground it last stood on, not from wherever it fell to.
  engine::Vec3 probe{from.x, haveSafe_ ? groundY_ : 0.0f, from.z};
  engine::NavMeshHit hit;
  bool found = false;
  // The reach doubles until a road is found: 8, 16, 32, 64, then 120 with the default
  // searchRadius, where it gives up.
  for (float r = 8;; r *= 2) {
    float reach = std::min(r, searchRadius);
    found = engine::NavMesh::SamplePosition(probe, hit, reach, roadAreaMask);
    if (found || reach >= searchRadius) break;
  }
  engine::Vec3 place = found ? hit.position : (haveSafe_ ? lastSafe_ : probe);
  engine::Vec3 f = t.forward();
  // Flattening keeps only the compass heading. Pointing straight up or down leaves almost no
  // length to normalize, so the identity rotation is used instead.
  f.y = 0;
  engine::Quat heading = f.SqrMagnitude() > 1e-6f ? engine::Quat::LookRotation(f.Normalized()) : engine::Quat{};
  t.SetPositionAndRotation(place + engine::Vec3{0, 0.3f, 0}, heading);
  if (auto* body = rikshaw.GetComponent<engine::Rigidbody>()) {
    body->setVelocity({});
    body->setAngularVelocity({});
  }
  onSide_ = 0;
  ++recoveries_;
  engine::Log::Info("RoadRecovery: the rickshaw " + std::string(why) + "; put back on the road at (" +
                    engine::text::Fixed(place.x, 1) + ", " + engine::text::Fixed(place.z, 1) + ")");
}
