/*
 * Measures how long frames take while a simple autopilot drives the rickshaw round a planned
 * route. RunBenchmark reads the plan, loads its scene, steps until the player's vehicle and a
 * complete route exist, then puts the vehicle at the first point. From there each pass of the loop
 * lets RouteDriver set the stick and handbrake, advances one step, and records the real time both
 * took. Two clocks are in use: game time limits the drive and paces the driver's timers, while the
 * steady clock supplies the figures. BenchmarkLine turns those into percentiles, which are printed
 * even when the drive was cut short.
 */
#include "headless/benchmark.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/load_context.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_info.h"
#include "platform/input/player_input.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/persist/prefs_store.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/traffic/traffic.h"
#include "platform/vehicle/vehicle_controller.h"

namespace headless {

using engine::Vec3;

bool LoadBenchmarkPlan(const std::string& assetsDir, BenchmarkPlan& plan, std::string& why) {
  std::string path = assetsDir + "/config/benchmark.json";
  std::ifstream in(path);
  if (!in) {
    why = "cannot read " + path;
    return false;
  }
  // With exceptions turned off, malformed text comes back as a discarded value, so it is caught by
  // the test below and not by the handler further down.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    why = path + " is not a JSON object";
    return false;
  }
  // A missing "routes", "name" or "points", or a value of the wrong type, throws and ends up in
  // `why`. Routes read before the failure stay in `plan`, so a caller must not use it after false.
  try {
    plan.scene = j.value("scene", plan.scene);
    plan.maxSeconds = j.value("maxSeconds", plan.maxSeconds);
    for (const auto& r : j.at("routes")) {
      BenchmarkRoute route;
      route.name = r.at("name").get<std::string>();
      route.points = r.at("points").get<std::vector<std::string>>();
      route.laps = r.value("laps", 1);
      // RunBenchmark relies on this minimum: it takes points[0] as the start and points[1] as the
      // direction to face.
      if (route.points.size() < 2 || route.laps < 1) {
        why = path + ": route \"" + route.name + "\" needs two points and a lap at least";
        return false;
      }
      plan.routes.push_back(std::move(route));
    }
  } catch (const nlohmann::json::exception& e) {
    why = path + ": " + e.what();
    return false;
  }
  if (plan.routes.empty() || !(plan.maxSeconds > 0)) {
    why = path + " names no route";
    return false;
  }
  return true;
}

std::string BenchmarkLine(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  auto rank = [&](double p) {
    if (ms.empty()) return 0.0;
    // The rank counts from 1, hence the - 1 below. With 10 frames, p50 gives 5 and reads ms[4];
    // p95 gives ceil(9.5) = 10 and reads ms[9], the slowest. The empty case has to return first,
    // since clamp needs its upper bound to be no less than 1.
    size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(ms.size())));
    return ms[std::clamp<size_t>(i, 1, ms.size()) - 1];
  };
  char line[160];
  std::snprintf(line, sizeof line, "benchmark: %zu frames, p50 %.2f ms, p95 %.2f ms, p99 %.2f ms, worst %.2f ms",
                ms.size(), rank(0.50), rank(0.95), rank(0.99), ms.empty() ? 0.0 : ms.back());
  return line;
}

namespace {

float SignedYawTo(const engine::Transform& from, Vec3 target) {
  Vec3 f = from.forward();
  Vec3 d = target - from.position();
  // Yaw is measured from +z towards +x. The difference of two angles can pass half a turn, so it
  // is wrapped to the shorter way round: facing 170 with the target at -170 gives -340, which
  // becomes 20 degrees.
  float diff = (std::atan2(d.x, d.z) - std::atan2(f.x, f.z)) * engine::kRad2Deg;
  while (diff > 180) diff -= 360;
  while (diff < -180) diff += 360;
  return diff;
}

// Height is left out, so a point placed above or below the road still counts as reached.
float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The nearest thing ahead of the front bumper, across the rickshaw's width.
float ClearAhead(const engine::VehicleController& v, float range) {
  engine::Transform& t = v.transform();
  Vec3 half{0.65f, 0.45f, 1.2f}, centre{0, 0.95f, 0};
  if (auto* box = v.gameObject().GetComponent<engine::BoxCollider>()) {
    half = box->size() * 0.5f;
    centre = box->center();
  }
  Vec3 forward = t.forward();
  forward.y = 0;
  forward = forward.Normalized();
  Vec3 right{forward.z, 0, -forward.x};
  // The rays start at the front face of the box, a quarter of its height below the centre. They
  // run level whatever the vehicle's pitch, because `forward` was flattened above.
  Vec3 bumper = t.TransformPoint({centre.x, centre.y - half.y * 0.5f, centre.z + half.z});
  float nearest = range;
  // The outer rays sit at 90% of the half width. When none of the three hits, the result is
  // `range` itself, which the caller reads as clear.
  for (float across : {-0.9f, 0.0f, 0.9f}) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(bumper + right * (half.x * across), forward, hit, range,
                                 engine::Physics::kDefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore))
      nearest = std::min(nearest, hit.distance);
  }
  return nearest;
}

// Follows the navigation mesh's path to each point in turn, keeping to a
// town pace, braking for what is ahead and backing out when stuck.
class RouteDriver {
 public:
  RouteDriver(engine::Engine& e, std::vector<Vec3> points) : e_(e), points_(std::move(points)) {}

  bool done() const { return next_ >= points_.size(); }
  size_t reached() const { return next_; }

  void Drive(engine::VehicleController& v) {
    engine::PlayerInput in(e_);
    engine::Transform& t = v.transform();
    Vec3 pos = t.position();
    double now = e_.time();
    // Several points close together can be passed in one call. Clearing the path forces a new one
    // to the next point at once, without waiting for the replan timer.
    while (!done() && FlatDistance(pos, points_[next_]) < kReach) {
      ++next_;
      path_.clear();
    }
    if (done()) {
      in.SetAxis("Vertical", 0);
      in.SetAxis("Horizontal", 0);
      in.SetButton("Handbrake", true);
      return;
    }
    float speed = v.speedKmh();
    // While backing out, the steering chosen at the start is held and neither planning nor the
    // stuck timer runs. Arrival is tested above, so a point reached in reverse still counts.
    if (now < reverseUntil_) {
      in.SetAxis("Vertical", -0.6f);
      in.SetAxis("Horizontal", reverseSteer_);
      return;
    }
    if (path_.empty() || now >= replanAt_) {
      engine::NavMeshPath p;
      path_.clear();
      if (engine::NavMesh::CalculatePath(pos, points_[next_], engine::NavMesh::AllAreas, p)) path_ = p.corners;
      // Without a usable path the driver heads straight for the point; this also keeps
      // path_.back() valid below.
      if (path_.size() < 2) path_ = {pos, points_[next_]};
      replanAt_ = now + 0.5;
    }
    // Aim some metres ahead along the path.
    Vec3 aim = path_.back();
    float walked = 0;
    // Finds the spot kLookAhead metres along the path. With segments of 5 m and 10 m, the first
    // leaves walked = 5, and the second is cut at (8 - 5) / 10 = 0.3 of its length. A path shorter
    // than 8 m keeps its last corner as the aim.
    for (size_t i = 1; i < path_.size(); ++i) {
      float seg = engine::Distance(path_[i - 1], path_[i]);
      if (walked + seg >= kLookAhead) {
        aim = engine::Lerp(path_[i - 1], path_[i], seg > 0 ? (kLookAhead - walked) / seg : 0);
        break;
      }
      walked += seg;
    }
    float yaw = SignedYawTo(t, aim);
    float steer = engine::Clamp(yaw / 25.0f, -1, 1);
    float wanted = std::fabs(yaw) > 35 ? 15.0f : 35.0f;  // km/h
    // On a straight the target is 35 km/h: at 30 the throttle is 0.8, at 40 it eases to 0.1, and
    // above 43 it turns to -0.4. The gap of 8 avoids flicking between power and brake.
    float throttle = speed < wanted ? (std::fabs(yaw) > 60 ? 0.4f : 0.8f) : (speed > wanted + 8 ? -0.4f : 0.1f);
    float mps = speed / 3.6f;
    // A margin of 2 m plus the distance to stop at 3 m/s²: 36 km/h is 10 m/s, giving 2 + 100 / 6,
    // about 18.7 m.
    float stopping = 2.0f + mps * mps / 6.0f;
    // Below 3 km/h the throttle is left alone, since holding it negative would back the vehicle
    // up. A blocked rickshaw therefore keeps pushing, which is what lets the stuck timer below
    // run.
    if (ClearAhead(v, stopping) < stopping && speed > 3) throttle = -0.6f;
    in.SetButton("Handbrake", false);
    in.SetAxis("Vertical", throttle);
    in.SetAxis("Horizontal", steer);

    if (throttle > 0.3f && speed < 1.5f)
      stuckFor_ += e_.deltaTime();
    else
      stuckFor_ = 0;
    // Takes more than 3 s without a break of asking for power and barely moving. Backing up on the
    // opposite lock swings the nose towards the side the aim lies on.
    if (stuckFor_ > 3) {
      stuckFor_ = 0;
      reverseUntil_ = now + 1.5;
      reverseSteer_ = steer > 0 ? -1.0f : 1.0f;
    }
  }

 private:
  static constexpr float kReach = 6;       // m from a point that counts as there
  static constexpr float kLookAhead = 8;   // m
  engine::Engine& e_;
  std::vector<Vec3> points_;
  size_t next_ = 0;
  std::vector<Vec3> path_;
  double replanAt_ = 0, reverseUntil_ = 0;
  float reverseSteer_ = 0, stuckFor_ = 0;
};

// The level does not run during a benchmark: no ride, timer or fuel drain
// can end it halfway.
void SetLevelAside(engine::Engine& e) {
  if (engine::GameObject* levels = e.scenes().FindPath("Levels")) levels->SetActive(false);
}

}  // namespace

int RunBenchmark(engine::Engine& e, const std::function<bool()>& frame, std::ostream& out) {
  BenchmarkPlan plan;
  std::string why;
  if (!LoadBenchmarkPlan(e.config().assetsDir, plan, why)) {
    out << "benchmark: " << why << std::endl;
    return 2;
  }
  // As a player who has seen the tutorials would find the first level.
  e.prefs().SetInt("Tutorial", 1);
  e.prefs().SetInt("tutorial", 1);
  e.prefs().SetInt("Activity", 0);
  try {
    e.scenes().LoadNow(plan.scene);
  } catch (const engine::LoadError& ex) {
    out << "benchmark: " << ex.what() << std::endl;
    return 2;
  }
  SetLevelAside(e);
  engine::PlayerInput in(e);
  auto step = [&] {
    in.Frame(plan.dt);
    return !frame || frame();
  };

  // Wait for the city and the rickshaw (the city loads additively).
  const BenchmarkRoute* route = nullptr;
  std::vector<Vec3> points;
  engine::VehicleController* v = nullptr;
  // Up to 600 steps, 10 s of game time at the default dt. Routes are tried in the plan's order on
  // each step, and one whose points are only partly loaded is passed over until a later step.
  for (int i = 0; i < 600 && !route; ++i) {
    if (!step()) return 1;
    v = engine::VehicleController::ActivePlayer();
    if (!v) continue;
    for (const BenchmarkRoute& r : plan.routes) {
      std::vector<Vec3> found;
      for (const std::string& p : r.points)
        if (engine::GameObject* go = e.scenes().FindPath(p)) found.push_back(go->transform().position());
      if (found.size() != r.points.size()) continue;
      route = &r;
      // Laps are laid end to end: 4 points and 3 laps make 12 entries, 11 once the starting point
      // is removed below.
      for (int lap = 0; lap < r.laps; ++lap) points.insert(points.end(), found.begin(), found.end());
      break;
    }
  }
  if (!route) {
    out << "benchmark: no route of assets/config/benchmark.json has all its points in " << plan.scene
        << (v ? "" : " (and no rickshaw came)") << std::endl;
    return 2;
  }
  // Start on the route: the first point, facing the second.
  {
    Vec3 from = points[0], to = points[1];
    Vec3 d = to - from;
    d.y = 0;
    // Two points at the same place on the ground give no direction to look in, so the vehicle
    // keeps the rotation it has.
    engine::Quat q = d.SqrMagnitude() > 1e-6f ? engine::Quat::LookRotation(d.Normalized()) : v->transform().rotation();
    v->transform().SetPositionAndRotation(from + Vec3{0, 0.3f, 0}, q);
    // The rickshaw already stands here. This must come before the driver is built, as it takes its
    // own copy of the list.
    points.erase(points.begin());
  }
  out << "benchmark: route \"" << route->name << "\", " << route->points.size() << " points, " << route->laps
      << (route->laps == 1 ? " lap" : " laps") << std::endl;

  // The traffic is part of what is measured: say how much there was.
  engine::Ref<engine::TrafficSystem> traffic;  // the city's starts it a frame or two into the drive
  auto findTraffic = [&] {
    for (engine::Scene* scene : e.scenes().loadedScenes())
      for (engine::GameObject* root : scene->roots())
        if (auto found = root->GetComponentsInChildren<engine::TrafficSystem>(); !traffic && !found.empty())
          traffic = found[0];
  };
  int carsMost = 0;
  double carFrames = 0;

  RouteDriver driver(e, points);
  std::vector<double> ms;
  ms.reserve(static_cast<size_t>(plan.maxSeconds / plan.dt) + 1);
  using clock = std::chrono::steady_clock;
  double start = e.time();
  bool closed = false;
  while (!driver.done() && e.time() - start < plan.maxSeconds) {
    // The clock starts before the driver, so its path planning and raycasts are part of the
    // frame's time.
    auto t0 = clock::now();
    if (engine::VehicleController* player = engine::VehicleController::ActivePlayer()) driver.Drive(*player);
    bool open = step();
    ms.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
    if (!traffic && ms.size() % 30 == 1) findTraffic();  // outside the frame's time
    if (engine::TrafficSystem* t = traffic.Get()) {
      carsMost = std::max(carsMost, t->activeCars());
      // Frames before the traffic system is found add nothing here but still count in the
      // average's divisor.
      carFrames += t->activeCars();
    }
    if (!open) {
      closed = true;
      break;
    }
  }
  int rc = 0;
  // Only the driver's progress decides the result: closing the window on the very frame that
  // reaches the last point still returns 0.
  if (!driver.done()) {
    out << "benchmark: the route was not driven to its end (" << driver.reached() << " of " << points.size()
        << " points" << (closed ? ", the window was closed" : " in the time allowed") << ")" << std::endl;
    rc = 1;
  }
  char took[64];
  std::snprintf(took, sizeof took, "%.1f", e.time() - start);
  char cars[96];
  std::snprintf(cars, sizeof cars, "%.1f cars on the road on average, %d at most",
                ms.empty() ? 0.0 : carFrames / static_cast<double>(ms.size()), carsMost);
  out << "benchmark: " << took << " s of driving, " << cars << std::endl;
  out << BenchmarkLine(ms) << std::endl;
  return rc;
}

}  // namespace headless
