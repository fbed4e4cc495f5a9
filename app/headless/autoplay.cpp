#include "headless/autoplay.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/input/player_input.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/persist/prefs_store.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/timeline/playable_director.h"
#include "platform/traffic/traffic.h"
#include "story/timeline_manager.h"

namespace headless {

using engine::Vec3;

namespace {

// What a player presses on each menu screen to get into the game.
struct MenuStep {
  const char* scene;
  const char* button;
};
const MenuStep kMenus[] = {
    {"MainMenu", "Canvas/PlayButton"},
    {"LevelSelection", "Canvas/Levels/Level1"},
    {"CharacterSelection", "Canvas/FemalePanel/SelectButton"},
    {"Rikshawselection", "Canvas/SelectButton"},
};

// In a level, the buttons a player answers as they come up, most urgent first.
const char* const kLevelButtons[] = {
    "HUD/PhoneFirstHint/Ok",
    "HUD/PhoneHint/Ok",
    "HUD/UberHint/Ok",
    "HUD/Phone/AppMain/MobApp/Map",
    "HUD/Phone/AppMain/RidePopUp/Accept",
    "HUD/ActionButton",
    "HUD/NotEnoughAmount/WatchVideo",
    "HUD/PhoneButton",
};

// The test level's pump, which a player knows from the map.
const char* const kPumpTrigger = "Levels/Level1/FuelPump/PumpTrigger";

float SignedYawTo(const engine::Transform& from, Vec3 target) {
  Vec3 f = from.forward();
  Vec3 d = target - from.position();
  float a = std::atan2(f.x, f.z), b = std::atan2(d.x, d.z);
  float diff = (b - a) * engine::kRad2Deg;
  while (diff > 180) diff -= 360;
  while (diff < -180) diff += 360;
  return diff;
}

// What a driver sees through the windscreen (or over the shoulder): the
// nearest wall or car within `range` of the bumper, across the rickshaw's
// width. `direction` is +1 ahead, -1 behind.
struct Sight {
  float distance = engine::Physics::kInfinity;
  bool car = false;
};

Sight Look(const engine::VehicleController& v, float direction, float range) {
  engine::Transform& t = v.transform();
  Vec3 half{0.65f, 0.45f, 1.2f}, centre{0, 0.95f, 0};
  if (auto* box = v.gameObject().GetComponent<engine::BoxCollider>()) {
    half = box->size() * 0.5f;
    centre = box->center();
  }
  Vec3 forward = t.forward();
  forward.y = 0;
  forward = forward.Normalized() * direction;
  Vec3 right = Vec3{forward.z, 0, -forward.x}.Normalized();
  Vec3 bumper = t.TransformPoint({centre.x, centre.y - half.y * 0.5f, centre.z + half.z * direction});
  static const engine::LayerMask kSeen = engine::Layers::GetMask({"Default", "Traffic"});
  static const int kTraffic = engine::Layers::NameToLayer("Traffic");
  Sight sight;
  for (float across : {-0.95f, 0.0f, 0.95f}) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(bumper + right * (half.x * across), forward, hit, range, kSeen,
                                 engine::QueryTriggerInteraction::Ignore) &&
        hit.distance < sight.distance) {
      sight.distance = hit.distance;
      sight.car = hit.collider && hit.collider->gameObject().layer() == kTraffic;
    }
  }
  return sight;
}

// A traffic car that will be in the rickshaw's way within `seconds` if both
// keep their speed: the rays ahead see a car on the road in front, not one
// about to cross it at a junction.
bool CarCrossing(const engine::TrafficSystem& traffic, const engine::VehicleController& v, float mps,
                 float seconds) {
  engine::Transform& t = v.transform();
  Vec3 forward = t.forward();
  forward.y = 0;
  forward = forward.Normalized();
  Vec3 right{forward.z, 0, -forward.x};
  Vec3 pos = t.position();
  for (const engine::Ref<engine::TrafficCar>& ref : traffic.pool()) {
    engine::TrafficCar* car = ref.Get();
    if (!car || !car->lane() || !car->gameObject().activeInHierarchy()) continue;
    engine::Transform& ct = car->transform();
    Vec3 d = ct.position() - pos;
    d.y = 0;
    if (d.Magnitude() > 40) continue;
    Vec3 cf = ct.forward();
    cf.y = 0;
    Vec3 rel = cf.Normalized() * car->speed() - forward * mps;  // the car's velocity as the rickshaw sees it
    for (float at = 0; at <= seconds; at += 0.1f) {
      Vec3 p = d + rel * at;
      float along = engine::Dot(p, forward), across = std::fabs(engine::Dot(p, right));
      if (along > 0 && along < 2 + car->length * 0.5f && across < 1.0f + car->width * 0.5f) return true;
    }
  }
  return false;
}

// The panel's message: its longest text (titles and button labels are short).
std::string LongestText(engine::GameObject* go) {
  std::string best;
  if (go)
    for (engine::Text* t : go->GetComponentsInChildren<engine::Text>())
      if (t->text.size() > best.size()) best = t->text;
  return best;
}

}  // namespace

Autoplay::Autoplay(engine::Engine& e, double dt, std::ostream& out, AutoplaySettings settings)
    : e_(e), dt_(dt), out_(out), settings_(settings) {}

int Autoplay::Run() {
  while (!over()) {
    Frame();
    engine::PlayerInput(e_).Frame(dt_);
  }
  return Finish();
}

bool Autoplay::over() const {
  return done_ || e_.time() >= settings_.maxGameSeconds || e_.unscaledTime() >= settings_.maxGameSeconds * 2;
}

int Autoplay::Finish() {
  Summary(completed_ >= settings_.levels);
  return completed_ >= settings_.levels ? 0 : 1;
}

engine::GameObject* Autoplay::Find(std::string_view path) {
  auto it = found_.find(path);
  if (it == found_.end()) it = found_.emplace(std::string(path), Found{}).first;
  Found& f = it->second;
  if (engine::GameObject* go = f.object.Get()) return go;
  if (e_.frameCount() < f.retryFrame) return nullptr;
  f.object = e_.scenes().FindPath(it->first);
  if (!f.object) f.retryFrame = e_.frameCount() + 10;
  return f.object.Get();
}

bool Autoplay::Pressable(std::string_view path) {
  engine::GameObject* go = Find(path);
  if (!go) return false;
  auto* b = go->GetComponent<engine::Button>();
  return b && b->IsPressable();
}

bool Autoplay::TryPress(std::string_view path) {
  if (e_.unscaledTime() < nextPressAt_ || !Pressable(path)) return false;
  auto* b = Find(path)->GetComponent<engine::Button>();
  char when[32];
  std::snprintf(when, sizeof when, "%.2f", e_.time());
  out_ << "autoplay: " << when << " s: press " << path << std::endl;
  ++presses_;
  nextPressAt_ = e_.unscaledTime() + settings_.pressInterval;
  engine::PlayerInput(e_).Click(*b);
  return true;
}

void Autoplay::Frame() {
  engine::Scene* s = e_.scenes().activeScene();
  if (!s) return;
  if (s->name() == "Gameplay")
    Gameplay();
  else
    Menus(s->name());
}

void Autoplay::Menus(const std::string& scene) {
  engine::PlayerInput(e_).SetAxis("Vertical", 0);
  engine::PlayerInput(e_).SetAxis("Horizontal", 0);
  for (const MenuStep& m : kMenus)
    if (scene == m.scene) TryPress(m.button);
}

void Autoplay::Gameplay() {
  engine::GameObject* complete = Find("HUD/MissionCompletePanel");
  if (complete && complete->activeInHierarchy()) {
    engine::PlayerInput(e_).SetAxis("Vertical", 0);
    engine::PlayerInput(e_).SetAxis("Horizontal", 0);
    if (Pressable("HUD/MissionCompletePanel/Next") && e_.unscaledTime() >= nextPressAt_) {
      ++completed_;
      out_ << "autoplay: level " << completed_ << " completed, coins " << e_.prefs().GetInt("coins") << std::endl;
      if (completed_ >= settings_.levels) {
        done_ = true;
        return;
      }
      TryPress("HUD/MissionCompletePanel/Next");
    }
    return;
  }
  engine::GameObject* failed = Find("HUD/MissionFailedPanel");
  if (failed && failed->activeInHierarchy()) {
    engine::PlayerInput(e_).SetAxis("Vertical", 0);
    engine::PlayerInput(e_).SetAxis("Horizontal", 0);
    if (Pressable("HUD/MissionFailedPanel/Restart") && e_.unscaledTime() >= nextPressAt_) {
      ++failed_;
      std::string why = LongestText(failed);
      failures_.push_back(why);
      out_ << "autoplay: level failed: " << why << std::endl;
      TryPress("HUD/MissionFailedPanel/Restart");
    }
    return;
  }
  // Buy fuel at a pump when the tank is below half, or on a stop made for it.
  float fuel = 1;
  if (engine::GameObject* gauge = Find("HUD/Top/FuelGauge"))
    if (auto* s = gauge->GetComponent<engine::Slider>(); s && gauge->activeInHierarchy()) fuel = s->value();
  if (fuel < 0.5f || (toPump_ && fuel < settings_.refuelBelow)) TryPress("HUD/FuelPanel/Buy");
  PlanRefuel(fuel);
  // A cutscene is watched, not played through the HUD.
  if (Story()) {
    engine::PlayerInput(e_).SetAxis("Vertical", 0);
    engine::PlayerInput(e_).SetAxis("Horizontal", 0);
    return;
  }
  for (const char* path : kLevelButtons) {
    // Heading for the pump: the next fare can wait until the tank is full.
    if (toPump_ && std::string_view(path) == "HUD/PhoneButton") continue;
    if (TryPress(path)) break;
  }
  Drive();
}

void Autoplay::PlanRefuel(float fuel) {
  engine::GameObject* pump = Find(kPumpTrigger);
  bool open = pump && pump->activeInHierarchy();
  engine::GameObject* client = Find("HUD/ClientPanel");
  bool betweenFares = !(client && client->activeInHierarchy());
  if (!toPump_ && !refuelled_ && open && betweenFares && fuel < settings_.refuelBelow) {
    toPump_ = true;
    refuelled_ = true;  // once a run: a careful player learns where the pump is
    out_ << "autoplay: heading for the pump" << std::endl;
  }
  // The purchase closes the pumps; a full tank or a closed pump ends the detour.
  if (toPump_ && (!open || fuel > 0.99f)) toPump_ = false;
}

bool Autoplay::Story() {
  auto tm = TimelineManager::Instance();
  bool cutscene = tm && tm->IsTimelinePlaying;
  if (cutscene && !inCutscene_) {
    ++cutscenes_;
    engine::PlayableDirector* d = tm->playableDirector.Get();
    char when[32];
    std::snprintf(when, sizeof when, "%.2f", e_.time());
    out_ << "autoplay: " << when << " s: watching cutscene " << (d ? d->gameObject().name() : "?") << std::endl;
  }
  inCutscene_ = cutscene;

  // A conversation: read the line once it has finished typing, then move on.
  bool open = Pressable("HUD/DialogueBox/Content/Next");
  if (open && !inConversation_) ++conversations_;
  inConversation_ = open;
  if (!open) return cutscene;
  engine::GameObject* line = Find("HUD/DialogueBox/Content/Line");
  auto* text = line ? line->GetComponent<engine::Text>() : nullptr;
  std::string now = text ? text->text : "";
  if (now != lastLine_) {
    lastLine_ = now;
    lineSteadySince_ = e_.unscaledTime();
    return true;
  }
  if (e_.unscaledTime() - lineSteadySince_ < settings_.readSeconds) return true;
  if (TryPress("HUD/DialogueBox/Content/Next")) {
    ++lines_;
    lastLine_.clear();
  }
  return true;
}

void Autoplay::Drive() {
  engine::PlayerInput in(e_);
  engine::VehicleController* v = engine::VehicleController::ActivePlayer();
  if (!v || !v->canControl) {
    in.SetAxis("Vertical", 0);
    in.SetAxis("Horizontal", 0);
    return;
  }
  engine::Transform& t = v->transform();
  float speed = v->speedKmh();
  double now = e_.time();

  // Backing out of a wall or a car, as long as the way back is clear.
  if (now < reverseUntil_) {
    if (Look(*v, -1, 1.0f).distance < 1.0f) {
      reverseUntil_ = now;
    } else {
      in.SetAxis("Vertical", -0.6f);
      in.SetAxis("Horizontal", reverseSteer_);
      return;
    }
  }

  // Follow the guidance ribbon (or, on the way to the pump, the road there):
  // aim at a point some metres ahead along it.
  std::vector<Vec3> route;
  if (toPump_) {
    engine::NavMeshPath path;
    if (engine::GameObject* pump = Find(kPumpTrigger))
      if (engine::NavMesh::CalculatePath(t.position(), pump->transform().position(), engine::NavMesh::AllAreas, path))
        route = path.corners;
  } else if (engine::GameObject* line = Find("PathLine")) {
    if (auto* lr = line->GetComponent<engine::LineRenderer>(); lr && line->activeInHierarchy())
      for (int i = 0; i < lr->positionCount(); ++i) route.push_back(lr->WorldPosition(i));
  }

  float throttle = 0, steer = 0;
  if (route.size() >= 2) {
    Vec3 pos = t.position();
    float remaining = 0;
    for (size_t i = 1; i < route.size(); ++i) remaining += engine::Distance(route[i - 1], route[i]);
    // The first corner past the look-ahead distance from the start of the ribbon.
    const float lookAhead = 7.0f;
    Vec3 aim = route.back();
    float walked = 0;
    for (size_t i = 1; i < route.size(); ++i) {
      float seg = engine::Distance(route[i - 1], route[i]);
      if (walked + seg >= lookAhead) {
        aim = engine::Lerp(route[i - 1], route[i], seg > 0 ? (lookAhead - walked) / seg : 0);
        break;
      }
      walked += seg;
    }
    aim.y = pos.y;
    float yaw = SignedYawTo(t, aim);
    steer = engine::Clamp(yaw / 25.0f, -1, 1);
    float wanted = remaining < 8 ? 8 : (std::fabs(yaw) > 35 ? 15 : 35);  // km/h
    throttle = speed < wanted ? (std::fabs(yaw) > 60 ? 0.4f : 0.8f) : (speed > wanted + 8 ? -0.4f : 0.1f);
  } else if (engine::GameObject* dummy = Find("HUD/Controls/DummyControls");
             dummy && dummy->activeInHierarchy()) {
    // The controls tutorial runs along a straight road.
    throttle = speed < 20 ? 0.6f : 0.1f;
  }
  // Look where the rickshaw is going: slow down for a wall ahead, wait for a
  // car, and turn on the spot (back up on the other lock) rather than touch a wall.
  bool waiting = false;
  if (throttle > 0) {
    float mps = speed / 3.6f;
    float stopping = 1.5f + mps * mps / 6.0f;
    Sight ahead = Look(*v, +1, stopping);
    if (!traffic_)
      for (engine::Scene* scene : e_.scenes().loadedScenes())
        for (engine::GameObject* root : scene->roots())
          if (!traffic_)
            if (auto found = root->GetComponentsInChildren<engine::TrafficSystem>(); !found.empty()) traffic_ = found[0];
    engine::TrafficSystem* traffic = traffic_.Get();
    if (ahead.car || (traffic && CarCrossing(*traffic, *v, mps, 0.6f + mps / 6.0f))) {
      waiting = true;
      throttle = speed > 2 ? -0.6f : 0;
    } else if (ahead.distance < 1.2f) {
      reverseUntil_ = now + 1.2;
      reverseSteer_ = steer > 0 ? -1.0f : 1.0f;
      throttle = -0.6f;
      steer = reverseSteer_;
    } else if (ahead.distance < stopping && speed > 8) {
      throttle = -0.5f;
    }
  }
  in.SetAxis("Vertical", throttle);
  in.SetAxis("Horizontal", steer);

  // A car that will not move counts as being stuck too.
  if ((throttle > 0.3f || waiting) && speed < 1.5f)
    stuckFor_ += dt_;
  else
    stuckFor_ = 0;
  if (stuckFor_ > 3) {
    stuckFor_ = 0;
    reverseUntil_ = now + 1.5;
    reverseSteer_ = steer > 0 ? -1.0f : 1.0f;
    out_ << "autoplay: stuck, backing off at " << t.position().x << ", " << t.position().z << std::endl;
  }
}

void Autoplay::Summary(bool finished) {
  char line[256];
  std::snprintf(line, sizeof line,
                "autoplay: %s after %.1f s of game time (%lld frames): %d of %d levels completed, %d failed, %d presses, "
                "%d coins, %d cutscenes watched, %d conversations (%d lines read)",
                finished ? "finished" : "gave up", e_.time(), static_cast<long long>(e_.frameCount()), completed_,
                settings_.levels, failed_, presses_, e_.prefs().GetInt("coins"), cutscenes_, conversations_, lines_);
  out_ << line << std::endl;
  for (const std::string& f : failures_) out_ << "autoplay: failure: " << f << std::endl;
}

}  // namespace headless
