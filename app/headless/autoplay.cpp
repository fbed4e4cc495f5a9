#include "headless/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "missions/index_setfuel_pump.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/input/player_input.h"
#include "platform/input/virtual_input.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/persist/prefs_store.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/services/native_dialog.h"
#include "platform/render/line_renderer.h"
#include "platform/timeline/playable_director.h"
#include "platform/traffic/traffic.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_controller.h"
#include "driving/path_manager.h"
#include "story/timeline_manager.h"

namespace headless {

using engine::Vec3;

namespace {

// In a level, the buttons a player answers as they come up, most urgent first.
const char* const kLevelButtons[] = {
    "HUD/PhoneFirstHint/Ok",
    "HUD/PhoneHint/Ok",
    "HUD/UberHint/Ok",
    "HUD/Phone/AppMain/MobApp/Map",
    "HUD/Phone/AppMain/RidePopUp/Accept",
    "HUD/ActionButton",
    "HUD/PhoneButton",
};

struct Failure {
  const char* how;
  const char* message;
};
const Failure kFailures[] = {
    {"fuel", "You ran out of Fuel"},
    {"crash", "You have cross crash limit rikshaw damaged"},
    {"time", "Time Is Up"},
    {"rides", "You Cancelled all Rides there are no further Rides"},
};

float SignedYaw(Vec3 forward, Vec3 d) {
  float a = std::atan2(forward.x, forward.z), b = std::atan2(d.x, d.z);
  float diff = (b - a) * engine::kRad2Deg;
  while (diff > 180) diff -= 360;
  while (diff < -180) diff += 360;
  return diff;
}

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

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
  Vec3 forward = Flat(t.forward()).Normalized() * direction;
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

// The panel's message: its longest text (titles and button labels are short).
std::string LongestText(engine::GameObject* go) {
  std::string best;
  if (go)
    for (engine::Text* t : go->GetComponentsInChildren<engine::Text>())
      if (t->text.size() > best.size()) best = t->text;
  return best;
}

// The point of a polyline `ahead` metres along it from its start.
Vec3 Along(const std::vector<Vec3>& route, float ahead) {
  float walked = 0;
  for (size_t i = 1; i < route.size(); ++i) {
    float seg = engine::Distance(route[i - 1], route[i]);
    if (walked + seg >= ahead) return engine::Lerp(route[i - 1], route[i], seg > 0 ? (ahead - walked) / seg : 0);
    walked += seg;
  }
  return route.back();
}

float Length(const std::vector<Vec3>& route) {
  float n = 0;
  for (size_t i = 1; i < route.size(); ++i) n += engine::Distance(route[i - 1], route[i]);
  return n;
}

std::string Seconds(double s) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", s);
  return b;
}

}  // namespace

std::string FailureMessage(std::string_view how) {
  for (const Failure& f : kFailures)
    if (how == f.how) return f.message;
  return "";
}

Autoplay::Autoplay(engine::Engine& e, double dt, std::ostream& out, AutoplaySettings settings)
    : e_(e), dt_(dt), out_(out), settings_(settings) {
  sink_ = engine::Log::AddSink([this](const engine::LogEntry& entry) {
    std::lock_guard<std::mutex> lock(logMu_);
    if (entry.text == "CollisionDetect") ++crashes_;
    if (entry.text.starts_with("AfterFuelCoins")) ++fuelBought_;
    if (entry.level != engine::LogLevel::Info) problems_.push_back(entry.text);
  });
}

Autoplay::~Autoplay() { engine::Log::RemoveSink(sink_); }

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
  if (!settings_.failOnPurpose.empty()) {
    Summary(false);
    std::string wanted = FailureMessage(settings_.failOnPurpose);
    out_ << "autoplay: failing on purpose (" << settings_.failOnPurpose << "), the failed panel says \""
         << failedWith_ << "\"" << (failedWith_ == wanted ? "" : ", not \"" + wanted + "\"") << std::endl;
    std::lock_guard<std::mutex> lock(logMu_);
    return !wanted.empty() && failedWith_ == wanted && problems_.empty() ? 0 : 1;
  }
  bool finished = completedLevels_ >= levelsToPlay();
  Summary(finished);
  std::lock_guard<std::mutex> lock(logMu_);
  return finished && problems_.empty() ? 0 : 1;
}

int Autoplay::levelsToPlay() const { return settings_.levels - std::max(firstLevel_, 0); }

Autoplay::Level& Autoplay::current() {
  if (levels_.empty()) levels_.push_back({});
  return levels_.back();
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

bool Autoplay::Shown(std::string_view path) {
  engine::GameObject* go = Find(path);
  return go && go->activeInHierarchy();
}

std::string Autoplay::TextOf(std::string_view path) {
  engine::GameObject* go = Find(path);
  auto* t = go ? go->GetComponentInChildren<engine::Text>() : nullptr;
  return t ? t->text : "";
}

bool Autoplay::TryPress(std::string_view path) {
  if (e_.unscaledTime() < nextPressAt_ || !Pressable(path)) return false;
  auto* b = Find(path)->GetComponent<engine::Button>();
  out_ << "autoplay: " << Seconds(e_.time()) << " s: press " << path << std::endl;
  ++presses_;
  nextPressAt_ = e_.unscaledTime() + settings_.pressInterval;
  engine::PlayerInput(e_).Click(*b);
  return true;
}

void Autoplay::Frame() {
  engine::Scene* s = e_.scenes().activeScene();
  if (!s) return;
  if (s != scene_) {
    scene_ = s;
    found_.clear();
    lanes_.clear();
    lanesRead_ = false;
    traffic_.clear();
    trafficLookAt_ = 0;
    carsFrame_ = -1;
    toPump_ = false;
    inCutscene_ = inConversation_ = inShot_ = onFoot_ = false;
    if (s->name() == "Gameplay") StartLevel();
  }
  if (Dialog()) return;
  if (s->name() == "Gameplay")
    Gameplay();
  else
    Menus(s->name());
}

// A popup over the game (no internet, rate us) takes the pointer until it
// is answered: "Ok", "Later", or failing those its last answer.
bool Autoplay::Dialog() {
  engine::NativeDialog* d = engine::NativeDialog::Instance().Get();
  if (!d || !d->isOpen()) return false;
  engine::PlayerInput(e_).SetAxis("Vertical", 0);
  engine::PlayerInput(e_).SetAxis("Horizontal", 0);
  std::string pick;
  std::string box = d->gameObject().name();
  engine::GameObject* buttons = Find(box + "/Buttons");
  if (!buttons) return true;
  for (engine::Transform* b : buttons->transform().children()) {
    const std::string& label = b->gameObject().name();
    if (!b->gameObject().activeSelf()) continue;
    if (label == "Ok" || label == "Later") {
      pick = label;
      break;
    }
    pick = label;
  }
  if (!pick.empty() && TryPress(box + "/Buttons/" + pick)) {
    out_ << "autoplay: " << Seconds(e_.time()) << " s: answered a popup with " << pick << std::endl;
  }
  return true;
}

// ---------------------------------------------------------------- menus

void Autoplay::Menus(const std::string& scene) {
  engine::PlayerInput(e_).SetAxis("Vertical", 0);
  engine::PlayerInput(e_).SetAxis("Horizontal", 0);
  if (scene == "MainMenu") {
    TryPress("Canvas/PlayButton");
  } else if (scene == "LevelSelection") {
    // Where the player left off: the furthest level open (the first one, the first time).
    if (firstLevel_ < 0) firstLevel_ = std::clamp(e_.prefs().GetInt("UnlockLevel", 0), 0, settings_.levels - 1);
    TryPress("Canvas/Levels/Level" + std::to_string(std::min(firstLevel_ + completedLevels_, settings_.levels - 1) + 1));
  } else if (scene == "CharacterSelection" || scene == "Rikshawselection") {
    if (!goShopping_ || !Shop(scene))
      TryPress(scene == "CharacterSelection" ? "Canvas/FemalePanel/SelectButton" : "Canvas/SelectButton");
  }
}

// Buys the first look for sale, topping the purse up with videos first so
// the fuel money stays; true while it is still shopping here.
bool Autoplay::Shop(const std::string& scene) {
  bool drivers = scene == "CharacterSelection";
  std::string item = drivers ? "driver skin 1" : "rickshaw paint 1";
  for (const std::string& p : purchases_)
    if (p == item) {
      if (!drivers) goShopping_ = false;
      // The bought look is the one to drive with.
      TryPress(drivers ? "Canvas/MalePanel/SelectButton" : "Canvas/SelectButton");
      return true;
    }
  if (TryPress("Canvas/NotEnoughCoins/Box/CloseButton")) return true;
  std::string panel = drivers ? "Canvas/MalePanel/" : "Canvas/";
  if (drivers && !Shown("Canvas/MalePanel")) return TryPress("Canvas/MaleTab"), true;
  std::string price = TextOf(panel + "PriceText");
  if (price == "Owned" || price == "0" || price.empty()) {
    TryPress(drivers ? "Canvas/MalePanel/Skin1" : "Canvas/RightButton");
    return true;
  }
  int cost = std::atoi(price.c_str());
  int coins = std::atoi(TextOf("Canvas/CoinsPanel/CoinsText").c_str());
  if (coins - cost < settings_.keepForFuel) {
    TryPress("Canvas/WatchVideoButton");
    return true;
  }
  if (TryPress(panel + "BuyButton")) {
    purchases_.push_back(item);
    out_ << "autoplay: bought " << item << " for " << cost << " coins" << std::endl;
  }
  return true;
}

// ---------------------------------------------------------------- levels

void Autoplay::StartLevel() {
  int index = e_.prefs().GetInt("Activity", 0);
  if (levels_.empty() || levels_.back().completed || levels_.back().index != index) {
    Level l;
    l.index = index;
    l.name = "Level" + std::to_string(index + 1);
    l.startedAt = e_.time();
    l.coinsAtStart = e_.prefs().GetInt("coins");
    levels_.push_back(l);
  }
  std::lock_guard<std::mutex> lock(logMu_);
  crashes_ = fuelBought_ = 0;
  crashesSeen_ = 0;
}

void Autoplay::EndPanels(bool& handled) {
  handled = false;
  Level& l = current();
  if (Shown("HUD/MissionCompletePanel")) {
    handled = true;
    engine::PlayerInput(e_).SetAxis("Vertical", 0);
    engine::PlayerInput(e_).SetAxis("Horizontal", 0);
    if (l.completed || e_.unscaledTime() < nextPressAt_) return;
    l.completed = true;
    l.endedAt = e_.time();
    l.coinsAtEnd = e_.prefs().GetInt("coins");
    l.cash = std::atoi(TextOf("HUD/MissionCompletePanel/MissionRewardTxt").c_str());
    {
      std::lock_guard<std::mutex> lock(logMu_);
      l.crashes += crashes_;
      l.fuel += fuelBought_;
    }
    ++completedLevels_;
    out_ << "autoplay: " << l.name << " completed after " << Seconds(l.endedAt - l.startedAt) << " s, coins "
         << l.coinsAtEnd << std::endl;
    if (completedLevels_ >= levelsToPlay()) {
      done_ = true;
      return;
    }
    if (!shopped_ && l.index + 1 == settings_.shopBeforeLevel) {
      // Before the busy days: home, and through the shops with the week's earnings.
      shopped_ = goShopping_ = true;
      TryPress("HUD/MissionCompletePanel/Home");
    } else {
      TryPress("HUD/MissionCompletePanel/Next");
    }
    return;
  }
  if (Shown("HUD/MissionFailedPanel")) {
    handled = true;
    engine::PlayerInput(e_).SetAxis("Vertical", 0);
    engine::PlayerInput(e_).SetAxis("Horizontal", 0);
    if (Pressable("HUD/MissionFailedPanel/Restart") && e_.unscaledTime() >= nextPressAt_) {
      ++l.failures;
      std::string why = LongestText(Find("HUD/MissionFailedPanel"));
      out_ << "autoplay: " << l.name << " failed: " << why << std::endl;
      if (!settings_.failOnPurpose.empty()) {
        failedWith_ = TextOf("HUD/MissionFailedPanel/MissionFailedText");
        done_ = true;
        return;
      }
      {
        std::lock_guard<std::mutex> lock(logMu_);
        l.crashes += crashes_;
        l.fuel += fuelBought_;
        crashes_ = fuelBought_ = 0;
      }
      TryPress("HUD/MissionFailedPanel/Restart");
    }
  }
}

void Autoplay::Gameplay() {
  bool ended = false;
  EndPanels(ended);
  if (ended) return;
  ReportCrashes();
  float fuel = 1;
  if (engine::GameObject* gauge = Find("HUD/Top/FuelGauge"))
    if (auto* s = gauge->GetComponent<engine::Slider>(); s && gauge->activeInHierarchy()) fuel = s->value();
  const std::string& fail = settings_.failOnPurpose;
  // At the pump: buy a tank when it is worth it; short of coins, a video pays for it.
  if (fail != "fuel") {
    if (Shown("HUD/NotEnoughAmount")) TryPress("HUD/NotEnoughAmount/WatchVideo");
    if (fuel < 0.6f || toPump_) TryPress("HUD/FuelPanel/Buy");
    PlanRefuel(fuel);
  }
  if (Story()) {
    engine::PlayerInput(e_).SetAxis("Vertical", 0);
    engine::PlayerInput(e_).SetAxis("Horizontal", 0);
    return;
  }
  for (const char* path : kLevelButtons) {
    std::string_view button = path;
    // Heading for the pump: the next fare can wait until the tank is full.
    if (toPump_ && button == "HUD/PhoneButton") continue;
    // Waiting for the tank to run dry: the phone stays in the pocket.
    if (fail == "fuel" && button == "HUD/PhoneButton") continue;
    if (fail == "rides" && button == "HUD/Phone/AppMain/RidePopUp/Accept") button = "HUD/Phone/AppMain/RidePopUp/Cancel";
    if (TryPress(button)) break;
  }
  // A fare against the clock, and the driver stops for a chat with nobody.
  if (fail == "time" && Shown("HUD/Top/TimerObj")) {
    engine::VehicleController* v = engine::VehicleController::ActivePlayer();
    engine::PlayerInput(e_).SetAxis("Vertical", v && v->speedKmh() > 1 ? -1.0f : 0.0f);
    engine::PlayerInput(e_).SetAxis("Horizontal", 0);
    return;
  }
  if (Shown("HUD/FootControls"))
    Walk();
  else
    Drive();
}

engine::GameObject* Autoplay::ParkedCar() {
  if (levels_.empty()) return nullptr;
  engine::GameObject* car = Find("Levels/" + levels_.back().name + "/ParkedCar");
  return car && car->activeInHierarchy() ? car : nullptr;
}

// Where each crash happened, so a run that bumps something says where to look.
void Autoplay::ReportCrashes() {
  int now;
  {
    std::lock_guard<std::mutex> lock(logMu_);
    now = crashes_;
  }
  if (now < crashesSeen_) crashesSeen_ = 0;  // counted into a level and reset
  if (now == crashesSeen_) return;
  crashesSeen_ = now;
  engine::VehicleController* v = engine::VehicleController::ActivePlayer();
  if (!v) return;
  if (ramming_) {
    reverseUntil_ = e_.time() + 1.5;
    reverseSteer_ = 0;
  }
  Vec3 p = v->transform().position();
  char line[160];
  std::snprintf(line, sizeof line, "autoplay: %s s: crashed at (%.1f, %.1f) at %.0f km/h (pedal %.1f)",
                Seconds(e_.time()).c_str(), p.x, p.z, v->speedKmh(), e_.input().GetAxisRaw("Vertical"));
  out_ << line;
  // What was hit, as a driver would see it: the nearest car.
  engine::TrafficCar* hit = nullptr;
  float best = 8;
  for (engine::TrafficCar* c : Cars())
    if (float d = engine::Distance(c->transform().position(), p); d < best) best = d, hit = c;
  if (hit) {
    Vec3 q = hit->transform().position();
    std::snprintf(line, sizeof line, ", by %s at (%.1f, %.1f) at %.0f km/h", hit->gameObject().name().c_str(), q.x,
                  q.z, hit->speed() * 3.6f);
    out_ << line;
  }
  out_ << std::endl;
}

engine::GameObject* Autoplay::NearestPump(Vec3 from) {
  engine::GameObject* best = nullptr;
  float bestD = 1e9f;
  for (IndexSetfuelPump* p : engine::FindObjectsOfType<IndexSetfuelPump>()) {
    float d = engine::Distance(from, p->transform().position());
    if (d < bestD) bestD = d, best = &p->gameObject();
  }
  return best;
}

void Autoplay::PlanRefuel(float fuel) {
  engine::VehicleController* v = engine::VehicleController::ActivePlayer();
  bool betweenFares = !Shown("HUD/ClientPanel");
  if (!toPump_ && v && betweenFares && fuel < settings_.refuelBelow && Shown("HUD/Top/FuelGauge")) {
    if (engine::GameObject* pump = NearestPump(v->transform().position())) {
      toPump_ = true;
      pump_ = pump;
      out_ << "autoplay: " << Seconds(e_.time()) << " s: tank at " << static_cast<int>(fuel * 100)
           << "%, heading for the pump" << std::endl;
    }
  }
  // The purchase closes the pumps; a full tank or a closed pump ends the detour.
  if (toPump_ && (!pump_ || !pump_->activeInHierarchy() || fuel > 0.99f)) toPump_ = false;
}

bool Autoplay::Story() {
  Level& l = current();
  auto tm = TimelineManager::Instance();
  bool cutscene = tm && tm->IsTimelinePlaying;
  if (cutscene && !inCutscene_) {
    ++l.cutscenes;
    engine::PlayableDirector* d = tm->playableDirector.Get();
    std::string name = d ? d->gameObject().name() : "?";
    if (name == "Dropoff") ++l.rides;
    out_ << "autoplay: " << Seconds(e_.time()) << " s: watching cutscene " << name << std::endl;
  }
  inCutscene_ = cutscene;

  // A conversation: read the line once it has finished typing, then move on.
  bool talking = Pressable("HUD/DialogueBox/Content/Next");
  if (talking && !inConversation_) {
    ++l.conversations;
    out_ << "autoplay: " << Seconds(e_.time()) << " s: listening to " << TextOf("HUD/DialogueBox/Content/Name")
         << std::endl;
  }
  inConversation_ = talking;
  if (talking) {
    shotSince_ = -1;
    std::string now = TextOf("HUD/DialogueBox/Content/Line");
    if (now != lastLine_) {
      lastLine_ = now;
      lineSteadySince_ = e_.unscaledTime();
      return true;
    }
    if (e_.unscaledTime() - lineSteadySince_ >= settings_.readSeconds && TryPress("HUD/DialogueBox/Content/Next")) {
      ++l.lines;
      lastLine_.clear();
    }
    return true;
  }
  if (cutscene) return true;

  // A focus shot: the HUD fades away and its controls stop answering.
  engine::GameObject* controls = Find("HUD/Controls");
  auto* group = controls ? controls->GetComponent<engine::CanvasGroup>() : nullptr;
  // A conversation fades the HUD the same way just before its box opens, so
  // a shot counts once the HUD has stayed faded a second with nobody talking.
  bool shot = group && controls->activeInHierarchy() && !group->interactable;
  if (!shot) {
    inShot_ = false;
    shotSince_ = -1;
  } else if (shotSince_ < 0) {
    shotSince_ = e_.time();
  } else if (!inShot_ && e_.time() - shotSince_ >= 1.0) {
    inShot_ = true;
    ++l.shots;
    out_ << "autoplay: " << Seconds(shotSince_) << " s: watching a focus shot" << std::endl;
  }
  return shot;
}

std::vector<Vec3> Autoplay::Ribbon() {
  std::vector<Vec3> route;
  if (engine::GameObject* line = Find("PathLine"))
    if (auto* lr = line->GetComponent<engine::LineRenderer>(); lr && line->activeInHierarchy())
      for (int i = 0; i < lr->positionCount(); ++i) route.push_back(lr->WorldPosition(i));
  return route;
}

// ---------------------------------------------------------------- on foot

void Autoplay::Walk() {
  Level& l = current();
  if (!onFoot_) ++l.walks;
  onFoot_ = true;
  engine::PlayerInput in(e_);
  // The marker on screen: where the level wants Kiran to go.
  Vec3 target;
  auto pm = PathManager::instance();
  engine::Transform* marker = pm ? pm->m_TargetNode.Get() : nullptr;
  engine::GameObject* rig = Find("Player");
  engine::Camera* cam = engine::Camera::Main();
  if (!marker || !rig || !cam) {
    in.SetAxis("Vertical", 0);
    in.SetAxis("Horizontal", 0);
    return;
  }
  target = marker->position();
  Vec3 d = Flat(target - rig->transform().position());
  if (d.Magnitude() < 0.4f) {
    in.SetAxis("Vertical", 0);
    in.SetAxis("Horizontal", 0);
    return;
  }
  d = d.Normalized();
  // The stick pushes relative to the camera, as on screen.
  Vec3 fwd = Flat(cam->transform().forward()).Normalized();
  Vec3 right = Flat(cam->transform().right()).Normalized();
  in.SetAxis("Vertical", engine::Dot(d, fwd));
  in.SetAxis("Horizontal", engine::Dot(d, right));
}

// ---------------------------------------------------------------- driving

const std::vector<engine::TrafficCar*>& Autoplay::Cars() {
  if (carsFrame_ == e_.frameCount()) return cars_;
  carsFrame_ = e_.frameCount();
  cars_.clear();
  bool known = !traffic_.empty();
  for (const auto& t : traffic_) known = known && t;
  if (!known && e_.time() >= trafficLookAt_) {
    traffic_.clear();
    for (engine::TrafficSystem* t : engine::FindObjectsOfType<engine::TrafficSystem>()) traffic_.push_back(t);
    trafficLookAt_ = e_.time() + 1;
  }
  for (const auto& t : traffic_)
    if (engine::TrafficSystem* system = t.Get())
      for (const auto& ref : system->pool())
        if (engine::TrafficCar* c = ref.Get(); c && c->gameObject().activeInHierarchy()) cars_.push_back(c);
  return cars_;
}

Vec3 Autoplay::KeepLeft(Vec3 at, Vec3 dir) {
  if (!lanesRead_) {
    lanesRead_ = true;
    for (engine::TrafficLane* lane : engine::FindObjectsOfType<engine::TrafficLane>()) lanes_.push_back(lane);
  }
  Vec3 best = at;
  float bestD = 4.5f;  // farther than that, the lane belongs to another road
  for (const auto& ref : lanes_) {
    engine::TrafficLane* lane = ref.Get();
    if (!lane) continue;
    const std::vector<Vec3>& p = lane->points;
    for (size_t i = 1; i < p.size(); ++i) {
      Vec3 seg = Flat(p[i] - p[i - 1]);
      float len = seg.Magnitude();
      if (len < 0.01f || engine::Dot(seg / len, dir) < 0.85f) continue;
      float t = engine::Clamp(engine::Dot(Flat(at - p[i - 1]), seg) / (len * len), 0, 1);
      Vec3 q = p[i - 1] + (p[i] - p[i - 1]) * t;
      float d = engine::Distance(Flat(q), Flat(at));
      if (d < bestD) bestD = d, best = {q.x, at.y, q.z};
    }
  }
  return best;
}

float Autoplay::RedLightAhead(const engine::VehicleController& v) {
  if (!lanesRead_) KeepLeft(v.transform().position(), Vec3::Forward());
  Vec3 pos = v.transform().position();
  Vec3 fwd = Flat(v.transform().forward()).Normalized();
  float mps = v.speedKmh() / 3.6f;
  float nearest = 1e9f;
  for (const auto& ref : lanes_) {
    engine::TrafficLane* lane = ref.Get();
    if (!lane || !lane->light || lane->points.size() < 2) continue;
    engine::TrafficLightState state = lane->light->state();
    if (state == engine::TrafficLightState::Green) continue;
    const Vec3 stop = lane->points.back();
    Vec3 dir = Flat(stop - lane->points[lane->points.size() - 2]).Normalized();
    if (engine::Dot(dir, fwd) < 0.8f) continue;
    Vec3 to = Flat(stop - pos);
    float along = engine::Dot(to, dir);
    float across = std::fabs(to.x * dir.z - to.z * dir.x);
    if (along < -0.5f || along > 40 || across > 4.5f) continue;
    // On yellow, go on when stopping short of the line is no longer possible.
    if (state == engine::TrafficLightState::Yellow && along < mps * mps / 8.0f + 1) continue;
    nearest = std::min(nearest, along);
  }
  return nearest;
}

void Autoplay::Drive() {
  onFoot_ = false;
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

  // Follow the guidance ribbon (or, on the way to the pump, the road there).
  std::vector<Vec3> route;
  engine::GameObject* parked = settings_.failOnPurpose == "crash" ? ParkedCar() : nullptr;
  ramming_ = parked != nullptr;
  if (parked) {
    // Straight at it; the crash backs the rickshaw off for the next go.
    route = {t.position(), parked->transform().position()};
  } else if (toPump_ && pump_) {
    engine::NavMeshPath path;
    if (engine::NavMesh::CalculatePath(t.position(), pump_->transform().position(), engine::NavMesh::AllAreas, path))
      route = path.corners;
  } else {
    route = Ribbon();
  }

  float throttle = 0, steer = 0;
  if (route.size() >= 2) {
    Vec3 pos = t.position();
    float remaining = Length(route);
    // Aim a little ahead along the ribbon, in the lane a driver keeps to.
    const float lookAhead = engine::Clamp(5.0f + speed * 0.15f, 6, 11);
    Vec3 aim = Along(route, lookAhead);
    if (remaining > 4) {
      Vec3 dir = Flat(Along(route, lookAhead + 2) - Along(route, std::max(lookAhead - 2, 0.0f)));
      if (dir.Magnitude() > 0.1f) aim = KeepLeft(aim, dir.Normalized());
    }
    aim.y = pos.y;
    float yaw = SignedYaw(t.forward(), aim - pos);
    steer = engine::Clamp(yaw / 25.0f, -1, 1);
    // Slow for the bends ahead and for the stop.
    float bend = std::fabs(SignedYaw(Flat(Along(route, 12) - Along(route, 6)), Flat(Along(route, 24) - Along(route, 12))));
    float wanted = settings_.cruiseKmh;
    if (bend > 30 || std::fabs(yaw) > 35) wanted = 18;
    if (remaining < 25) wanted = std::min(wanted, 10 + remaining);
    if (remaining < 8) wanted = 8;
    float light = RedLightAhead(*v);
    if (light < 40) wanted = std::min(wanted, std::max(0.0f, (light - 2.5f) * 2.5f));
    if (wanted <= 0.5f)
      throttle = speed > 1 ? -0.8f : 0;
    else
      throttle = speed < wanted ? (std::fabs(yaw) > 60 ? 0.4f : 0.8f) : (speed > wanted + 6 ? -0.5f : 0.1f);
  } else if (Shown("HUD/Controls/DummyControls")) {
    // The controls tutorial runs along a straight street.
    throttle = speed < 20 ? 0.6f : 0.1f;
  }
  // Look where the rickshaw is going: slow down for a wall ahead, wait for a
  // car, and turn on the spot (back up on the other lock) rather than touch a wall.
  bool waiting = false;
  if (throttle > 0) {
    float mps = speed / 3.6f;
    float stopping = 2.0f + mps * mps / 5.0f;
    Sight ahead = Look(*v, +1, stopping + 4);
    // Turning tight, the windscreen sweeps past what the rays ahead miss: a
    // car close in front of the bumper on either side counts too.
    if (!ahead.car && !ramming_) {
      Vec3 fwd = Flat(t.forward()).Normalized();
      Vec3 bumper = t.position() + fwd * 1.2f;
      for (engine::TrafficCar* c : Cars()) {
        Vec3 rel = Flat(c->transform().position() - bumper);
        if (engine::Dot(rel, fwd) > -0.5f && rel.Magnitude() < 3.5f + c->length * 0.5f) {
          ahead.car = true;
          break;
        }
      }
    }
    if (ahead.car && ramming_) {
      // Failing on purpose: no braking for this one.
    } else if (ahead.car) {
      waiting = true;
      throttle = speed > 2 ? -1.0f : 0;
    } else if (ahead.distance < 1.2f) {
      reverseUntil_ = now + 1.2;
      reverseSteer_ = steer > 0 ? -1.0f : 1.0f;
      throttle = -0.6f;
      steer = reverseSteer_;
    } else if (ahead.distance < stopping && speed > 8) {
      throttle = -0.5f;
    }
  }
  // Turning round from a standstill sweeps across both lanes: wait for the
  // cars near by to pass first (but not for ever: one may be waiting for us).
  if (throttle > 0 && speed < 3 && route.size() >= 2 && !ramming_ &&
      std::fabs(SignedYaw(t.forward(), Along(route, 8) - t.position())) > 100 && turnWait_ < 8) {
    bool near = false;
    for (engine::TrafficCar* c : Cars())
      if (engine::Distance(Flat(c->transform().position()), Flat(t.position())) < 20) near = true;
    if (near) {
      turnWait_ += dt_;
      throttle = 0;
      steer = 0;
    }
  } else if (speed >= 3) {
    turnWait_ = 0;
  }
  in.SetAxis("Vertical", throttle);
  in.SetAxis("Horizontal", steer);

  // Pushing and going nowhere: back off and try again. A car that waits for
  // us while we wait for it counts too.
  if ((throttle > 0.3f || waiting) && speed < 1.5f)
    stuckFor_ += waiting ? dt_ / 2 : dt_;
  else
    stuckFor_ = 0;
  if (stuckFor_ > 3) {
    stuckFor_ = 0;
    reverseUntil_ = now + 1.5;
    reverseSteer_ = steer > 0 ? -1.0f : 1.0f;
    char at[64];
    std::snprintf(at, sizeof at, "(%.1f, %.1f)", t.position().x, t.position().z);
    if (waiting)
      out_ << "autoplay: " << Seconds(now) << " s: a car waits for us as we wait for it at " << at
           << ", backing off to let it by" << std::endl;
    else
      out_ << "autoplay: stuck, backing off at " << at << std::endl;
  }
}

// ---------------------------------------------------------------- summary

void Autoplay::Summary(bool finished) {
  char line[512];
  int coins = e_.prefs().GetInt("coins");
  for (const Level& l : levels_) {
    double seconds = (l.completed ? l.endedAt : e_.time()) - l.startedAt;
    std::snprintf(line, sizeof line,
                  "autoplay: %s %s: %d rides, %d coins paid (%d after the day), %d crashes, %d tanks of fuel, "
                  "%.1f s, %d cutscenes, %d conversations (%d lines), %d focus shots, %d walks, %d failed tries",
                  l.name.c_str(), l.completed ? "done" : "not done", l.rides, l.cash, l.coinsAtEnd, l.crashes, l.fuel,
                  seconds, l.cutscenes, l.conversations, l.lines, l.shots, l.walks, l.failures);
    out_ << line << std::endl;
  }
  for (const std::string& p : purchases_) out_ << "autoplay: bought " << p << std::endl;
  std::lock_guard<std::mutex> lock(logMu_);
  std::snprintf(line, sizeof line,
                "autoplay: %s after %.1f s of game time (%lld frames): %d of %d levels completed, %d presses, %d coins, "
                "%zu warnings or errors",
                finished ? "finished" : settings_.failOnPurpose.empty() ? "gave up" : "stopped", e_.time(), static_cast<long long>(e_.frameCount()),
                completedLevels_, levelsToPlay(), presses_, coins, problems_.size());
  out_ << line << std::endl;
  for (size_t i = 0; i < problems_.size() && i < 10; ++i) out_ << "autoplay: logged: " << problems_[i] << std::endl;
}

}  // namespace headless
