#include "headless/autoplay.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/input/virtual_input.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/persist/prefs_store.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/timeline/playable_director.h"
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
    e_.ProcessDeferred();
    e_.Step(dt_);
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

bool Autoplay::Pressable(const std::string& path) const {
  engine::GameObject* go = e_.scenes().FindPath(path);
  if (!go) return false;
  auto* b = go->GetComponent<engine::Button>();
  return b && b->IsPressable();
}

bool Autoplay::TryPress(const std::string& path) {
  if (e_.unscaledTime() < nextPressAt_ || !Pressable(path)) return false;
  auto* b = e_.scenes().FindPath(path)->GetComponent<engine::Button>();
  char when[32];
  std::snprintf(when, sizeof when, "%.2f", e_.time());
  out_ << "autoplay: " << when << " s: press " << path << std::endl;
  ++presses_;
  nextPressAt_ = e_.unscaledTime() + settings_.pressInterval;
  engine::Engine::Safe([&] { b->Press(); });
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
  e_.input().SetAxis("Vertical", 0);
  e_.input().SetAxis("Horizontal", 0);
  for (const MenuStep& m : kMenus)
    if (scene == m.scene) TryPress(m.button);
}

void Autoplay::Gameplay() {
  engine::GameObject* complete = e_.scenes().FindPath("HUD/MissionCompletePanel");
  if (complete && complete->activeInHierarchy()) {
    e_.input().SetAxis("Vertical", 0);
    e_.input().SetAxis("Horizontal", 0);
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
  engine::GameObject* failed = e_.scenes().FindPath("HUD/MissionFailedPanel");
  if (failed && failed->activeInHierarchy()) {
    e_.input().SetAxis("Vertical", 0);
    e_.input().SetAxis("Horizontal", 0);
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
  if (engine::GameObject* gauge = e_.scenes().FindPath("HUD/Top/FuelGauge"))
    if (auto* s = gauge->GetComponent<engine::Slider>(); s && gauge->activeInHierarchy()) fuel = s->value();
  if (fuel < 0.5f || (toPump_ && fuel < settings_.refuelBelow)) TryPress("HUD/FuelPanel/Buy");
  PlanRefuel(fuel);
  // A cutscene is watched, not played through the HUD.
  if (Story()) {
    Drive();
    return;
  }
  for (const char* path : kLevelButtons) {
    // Heading for the pump: the next fare can wait until the tank is full.
    if (toPump_ && std::string(path) == "HUD/PhoneButton") continue;
    if (TryPress(path)) break;
  }
  Drive();
}

void Autoplay::PlanRefuel(float fuel) {
  engine::GameObject* pump = e_.scenes().FindPath(kPumpTrigger);
  bool open = pump && pump->activeInHierarchy();
  engine::GameObject* client = e_.scenes().FindPath("HUD/ClientPanel");
  bool betweenFares = !(client && client->activeInHierarchy());
  if (!toPump_ && open && betweenFares && fuel < settings_.refuelBelow) {
    toPump_ = true;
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
  engine::GameObject* line = e_.scenes().FindPath("HUD/DialogueBox/Content/Line");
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
  engine::VirtualInput& in = e_.input();
  engine::VehicleController* v = engine::VehicleController::ActivePlayer();
  if (!v || !v->canControl) {
    in.SetAxis("Vertical", 0);
    in.SetAxis("Horizontal", 0);
    return;
  }
  engine::Transform& t = v->transform();
  float speed = v->speedKmh();
  double now = e_.time();

  // Backing out of a wall or a car.
  if (now < reverseUntil_) {
    in.SetAxis("Vertical", -0.6f);
    in.SetAxis("Horizontal", reverseSteer_);
    return;
  }

  // Follow the guidance ribbon (or, on the way to the pump, the road there):
  // aim at a point some metres ahead along it.
  std::vector<Vec3> route;
  if (toPump_) {
    engine::NavMeshPath path;
    if (engine::GameObject* pump = e_.scenes().FindPath(kPumpTrigger))
      if (engine::NavMesh::CalculatePath(t.position(), pump->transform().position(), engine::NavMesh::AllAreas, path))
        route = path.corners;
  } else if (engine::GameObject* line = e_.scenes().FindPath("PathLine")) {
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
  } else if (engine::GameObject* dummy = e_.scenes().FindPath("HUD/Controls/DummyControls");
             dummy && dummy->activeInHierarchy()) {
    // The controls tutorial runs along a straight road.
    throttle = speed < 20 ? 0.6f : 0.1f;
  }
  in.SetAxis("Vertical", throttle);
  in.SetAxis("Horizontal", steer);

  if (throttle > 0.3f && speed < 1.5f)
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
