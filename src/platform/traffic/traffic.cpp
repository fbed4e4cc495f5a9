/*
 * Runs the road traffic in the physics step, once StartTraffic has collected the lanes and lights
 * and filled the pool. A car's place is a lane plus the distance s_ along it, and Place derives
 * the world pose from these. Two structures follow that state: onRoad_, sorted by pool index, and
 * a linked list per lane, sorted by distance, from which GapAhead finds the next car. A car that
 * is switched off stays in onRoad_ until Prune moves its index to parked_, where SpawnAt can take
 * it again.
 */
#include "platform/traffic/traffic.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_builder.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace engine {

RK_REGISTER(TrafficLight)
void TrafficLight::Describe(TypeBuilder<TrafficLight>& b) {
  b.Field("greenTime", &TrafficLight::greenTime)
      .Field("yellowTime", &TrafficLight::yellowTime)
      .Field("allRedTime", &TrafficLight::allRedTime)
      .Field("phase", &TrafficLight::phase)
      .Field("greenLamp", &TrafficLight::greenLamp)
      .Field("yellowLamp", &TrafficLight::yellowLamp)
      .Field("redLamp", &TrafficLight::redLamp);
}

RK_REGISTER(TrafficLane)
void TrafficLane::Describe(TypeBuilder<TrafficLane>& b) {
  b.Field("points", &TrafficLane::points)
      .Field("next", &TrafficLane::next)
      .Field("light", &TrafficLane::light)
      .Field("speedLimit", &TrafficLane::speedLimit)
      .Field("spawn", &TrafficLane::spawn);
}

RK_REGISTER(TrafficCar)
void TrafficCar::Describe(TypeBuilder<TrafficCar>& b) {
  b.Field("maxSpeed", &TrafficCar::maxSpeed)
      .Field("acceleration", &TrafficCar::acceleration)
      .Field("braking", &TrafficCar::braking)
      .Field("length", &TrafficCar::length)
      .Field("width", &TrafficCar::width);
}

void TrafficSettings::Describe(TypeBuilder<TrafficSettings>& b) {
  b.Field("numberOfVehicles", &TrafficSettings::numberOfVehicles)
      .Field("vehiclePool", &TrafficSettings::vehiclePool)
      .Field("minDistanceToAdd", &TrafficSettings::minDistanceToAdd)
      .Field("distanceToRemove", &TrafficSettings::distanceToRemove)
      .Field("yellowLightTime", &TrafficSettings::yellowLightTime)
      .Field("greenLightTime", &TrafficSettings::greenLightTime);
}

RK_REGISTER(TrafficSystem)
void TrafficSystem::Describe(TypeBuilder<TrafficSystem>& b) {
  b.Field("minGap", &TrafficSystem::minGap)
      .Field("spawnsPerStep", &TrafficSystem::spawnsPerStep)
      .Field("playerLookAhead", &TrafficSystem::playerLookAhead);
}

// ---------------------------------------------------------------- lights

void TrafficLight::Configure(float green, float yellow) {
  // Green is kept at 0.1 s or more, so with a non-negative allRedTime the cycle is never zero and
  // the fmod in Refresh has a usable divisor.
  greenTime = std::max(green, 0.1f);
  yellowTime = std::max(yellow, 0.0f);
  time_ = 0;
  Refresh();
}

void TrafficLight::OnStart() { Refresh(); }
void TrafficLight::OnPhysicsStep() { Advance(Time::fixedDeltaTime()); }

void TrafficLight::Advance(float dt) {
  time_ += dt;
  float cycle = cycleLength();
  // Keeps the remainder, so a step past the end loses no time: in a 28 s cycle, 28.02 becomes
  // 0.02.
  if (cycle > 0 && time_ >= cycle) time_ = std::fmod(time_, cycle);
  Refresh();
}

void TrafficLight::Refresh() {
  float half = greenTime + yellowTime + allRedTime;
  // With 10 s green, 3 s yellow and 1 s all-red, half is 14. At time 5 a phase 0 light has u = 5
  // and is green, while a phase 1 light has u = 19 and stays red until its u wraps to 0 at time
  // 14.
  float u = std::fmod(time_ + (phase % 2 ? half : 0), 2 * half);
  TrafficLightState s = u < greenTime ? TrafficLightState::Green
                        : u < greenTime + yellowTime ? TrafficLightState::Yellow
                                                     : TrafficLightState::Red;
  // state_ starts as Green, so without lampsSet_ a light that begins green would return here and
  // never switch its lamps.
  if (s == state_ && lampsSet_) return;
  state_ = s;
  lampsSet_ = true;
  if (greenLamp) greenLamp->SetActive(s == TrafficLightState::Green);
  if (yellowLamp) yellowLamp->SetActive(s == TrafficLightState::Yellow);
  if (redLamp) redLamp->SetActive(s == TrafficLightState::Red);
}

// ---------------------------------------------------------------- lanes

void TrafficLane::Measure() const {
  if (measuredPoints_ == points.size() && !cumulative_.empty()) return;
  // Entry i is the distance along the lane from its start to point i: two segments of 3 m and 4 m
  // give 0, 3, 7. The table is rebuilt only when the number of points changes.
  cumulative_.assign(points.size(), 0);
  for (size_t i = 1; i < points.size(); ++i) cumulative_[i] = cumulative_[i - 1] + Distance(points[i - 1], points[i]);
  measuredPoints_ = points.size();
}

float TrafficLane::length() const {
  if (points.size() < 2) return 0;
  Measure();
  return cumulative_.back();
}

Vec3 TrafficLane::PointAt(float s) const {
  if (points.empty()) return transform().position();
  if (points.size() == 1) return points[0];
  Measure();
  s = Clamp(s, 0, cumulative_.back());
  // Finds the first point beyond s, so the segment runs from i - 1 to i. With distances 0, 3, 7
  // and s = 4, i is 2 and t is (4 - 3) / 4 = 0.25. At s = 7 the search gives 3, past the end, and
  // the clamp brings it back to 2, so t is 1.
  size_t i = std::upper_bound(cumulative_.begin(), cumulative_.end(), s) - cumulative_.begin();
  i = std::clamp<size_t>(i, 1, points.size() - 1);
  float seg = cumulative_[i] - cumulative_[i - 1];
  float t = seg > 0 ? (s - cumulative_[i - 1]) / seg : 0;
  return Lerp(points[i - 1], points[i], t);
}

Vec3 TrafficLane::DirectionAt(float s) const {
  if (points.size() < 2) return transform().forward();
  float len = length();
  // The heading is the chord from half a metre behind to half a metre ahead, which spreads the
  // turn at a corner over a metre of travel. At the lane's ends the clamp shortens it to one side.
  float a = Clamp(s - 0.5f, 0, len), b = Clamp(s + 0.5f, 0, len);
  Vec3 d = PointAt(b) - PointAt(a);
  return d.SqrMagnitude() > 1e-8f ? d.Normalized() : (points.back() - points.front()).Normalized();
}

// ---------------------------------------------------------------- lane order

TrafficLane::~TrafficLane() {
  // Cars still on it drive nowhere (their lane reads as gone); none may point here.
  for (TrafficCar* c = rear_; c;) {
    // Read before the links are cleared, because the walk itself follows ahead_.
    TrafficCar* next = c->ahead_;
    c->linked_ = nullptr;
    c->ahead_ = c->behind_ = nullptr;
    c = next;
  }
}

TrafficCar::~TrafficCar() { Unlink(); }

void TrafficCar::Unlink() {
  // Each side patches the neighbour or, at an end of the list, the lane's own front_ or rear_. A
  // car in no lane has only null links, so calling this twice does nothing more.
  if (ahead_)
    ahead_->behind_ = behind_;
  else if (linked_)
    linked_->front_ = behind_;
  if (behind_)
    behind_->ahead_ = ahead_;
  else if (linked_)
    linked_->rear_ = ahead_;
  linked_ = nullptr;
  ahead_ = behind_ = nullptr;
}

void TrafficCar::Link(TrafficLane* lane) {
  // Leaving the old list first lets Link move a car straight from one lane to another. s_ must
  // already be the distance on the new lane, since the place in the order is chosen from it.
  Unlink();
  if (!lane) return;
  // Ahead means further along; of two level cars the lower address leads,
  // the tie rule the gap search has always used. Cars joining a lane come
  // in at its start, so the walk from the rear is short.
  TrafficCar* next = lane->rear_;
  while (next && !(next->s_ > s_ || (next->s_ == s_ && std::less<const TrafficCar*>{}(next, this)))) next = next->ahead_;
  ahead_ = next;
  // When no car leads this one, next is null and the lane's former front_ becomes the car behind.
  behind_ = next ? next->behind_ : lane->front_;
  if (behind_)
    behind_->ahead_ = this;
  else
    lane->rear_ = this;
  if (next)
    next->behind_ = this;
  else
    lane->front_ = this;
  linked_ = lane;
}

// ---------------------------------------------------------------- system

int TrafficSystem::activeCars() const {
  // onRoad_ may still hold cars switched off since the last Prune, so its size is not the answer.
  int n = 0;
  for (const auto& c : onRoad_)
    if (c && c->gameObject().activeSelf()) ++n;
  return n;
}

void TrafficSystem::StartTraffic(Transform* player, const TrafficSettings& settings) {
  settings_ = settings;
  player_ = player;
  lanes_.clear();
  lights_.clear();
  for (TrafficLane* l : FindObjectsOfType<TrafficLane>())
    if (l->points.size() >= 2) lanes_.push_back(l);
  for (TrafficLight* l : FindObjectsOfType<TrafficLight>()) {
    l->Configure(settings.greenLightTime, settings.yellowLightTime);
    lights_.push_back(l);
  }
  std::vector<GameObject*> templates;
  for (const auto& t : settings.vehiclePool)
    if (t) templates.push_back(t.Get());
  for (const auto& c : pool_)
    if (c) {
      c->Unlink();  // the old cars drive no more, though they go only at the end of the frame
      Destroy(&c->gameObject());
    }
  pool_.clear();
  onRoad_.clear();
  parked_ = {};
  // near_ was built from the old lanes and settings, so the next LanesNear call has to rebuild it.
  nearValid_ = false;
  if (templates.empty() && settings.numberOfVehicles > 0)
    Log::Warning("Traffic: the vehicle pool is empty; no cars will drive");
  for (int i = 0; i < settings.numberOfVehicles && !templates.empty(); ++i) {
    GameObject* copy = Engine::Current().Instantiate(templates[i % templates.size()], &transform());
    copy->SetActive(false);
    copy->setTag("Car");
    auto* body = copy->GetComponent<Rigidbody>();
    if (!body) body = copy->AddComponent<Rigidbody>();
    // Place moves the car by setting its transform, so the body must not be driven by forces or
    // gravity as well.
    body->setIsKinematic(true);
    body->setUseGravity(false);
    auto* car = copy->GetComponent<TrafficCar>();
    if (!car) car = copy->AddComponent<TrafficCar>();
    if (auto* box = copy->GetComponent<BoxCollider>()) {
      // The box size is in the object's own units, hence the scale. z runs along the car and x
      // across it; length then enters the gap and stop line sums.
      Vec3 size = Scale(box->size(), copy->transform().localScale());
      car->length = size.z;
      car->width = size.x;
    }
    // This index must stay equal to the car's slot in pool_: SpawnAt looks the car up by it and
    // sorts onRoad_ by it.
    car->poolIndex_ = static_cast<int>(pool_.size());
    parked_.push(car->poolIndex_);
    pool_.push_back(car);
  }
  started_ = true;
  if (lanes_.empty()) Log::Warning("Traffic: no lanes in the loaded scenes");
}

TrafficLane* TrafficSystem::PickNext(TrafficLane* from) {
  if (!from) return nullptr;
  std::vector<TrafficLane*> options;
  for (const auto& n : from->next)
    if (n && n->points.size() >= 2) options.push_back(n.Get());
  // Null marks a dead end. Returning here also keeps size() - 1 below from wrapping round on an
  // empty list.
  if (options.empty()) return nullptr;
  std::uniform_int_distribution<size_t> pick(0, options.size() - 1);
  Random::Source rng;
  return options[pick(rng)];
}

void TrafficSystem::Place(TrafficCar& car) {
  TrafficLane* lane = car.lane_.Get();
  Vec3 p = lane->PointAt(car.s_);
  Vec3 d = lane->DirectionAt(car.s_);
  // Only the heading is used, so cars stay level on a slope. If flattening leaves almost nothing,
  // the car keeps its present rotation.
  d.y = 0;
  car.transform().SetPositionAndRotation(p, d.SqrMagnitude() > 1e-6f ? Quat::LookRotation(d.Normalized())
                                                                     : car.transform().rotation());
}

TrafficCar* TrafficSystem::SpawnAt(TrafficLane* lane, float s) {
  if (!lane) return nullptr;
  // Returns switched-off cars to the queue so they can be reused now, and leaves onRoad_ without
  // gone entries, which the sorted insert below relies on.
  Prune();
  while (!parked_.empty()) {
    int index = parked_.top();
    parked_.pop();
    TrafficCar* c = pool_[static_cast<size_t>(index)].Get();
    if (!c || c->gameObject().activeSelf()) continue;  // gone, or switched on by someone else
    c->lane_ = lane;
    c->next1_ = PickNext(lane);
    // The route is drawn two lanes ahead for GapAhead to look along; PickNext takes null, so after
    // a dead end next2_ is null too.
    c->next2_ = PickNext(c->next1_.Get());
    c->s_ = Clamp(s, 0, lane->length());
    c->speed_ = 0;
    c->atLight_ = false;
    // The pose is set before the car is switched on, so it is never active at the place where it
    // was last parked.
    Place(*c);
    c->gameObject().SetActive(true);
    c->Link(lane);
    // Keeps onRoad_ sorted by pool index: with 0, 2 and 5 on the road, car 3 goes in before 5.
    auto at = std::lower_bound(onRoad_.begin(), onRoad_.end(), index,
                               [](const Ref<TrafficCar>& r, int i) { return r && r->poolIndex_ < i; });
    onRoad_.insert(at, c);
    return c;
  }
  return nullptr;
}

void TrafficSystem::Park(TrafficCar* car) {
  // The caller must also drop the car from onRoad_, as Prune does, or the next Prune would queue
  // its index a second time.
  car->Unlink();
  parked_.push(car->poolIndex_);
}

void TrafficSystem::Prune() {
  size_t w = 0;
  for (size_t r = 0; r < onRoad_.size(); ++r) {
    TrafficCar* c = onRoad_[r].Get();
    if (!c) continue;
    if (!c->gameObject().activeSelf()) {
      Park(c);
      continue;
    }
    // Compacts in place: w never passes r, so the order survives. Of three entries with the second
    // switched off, the third moves to slot 1 and the size becomes 2.
    if (w != r) onRoad_[w] = onRoad_[r];
    ++w;
  }
  onRoad_.resize(w);
}

// No car on the road within `room` of the spot (on this lane or any other
// that passes close by).
bool TrafficSystem::Free(TrafficLane* lane, float s, float room) const {
  Vec3 at = lane->PointAt(s);
  for (const auto& c : onRoad_) {
    if (!c || !c->gameObject().activeSelf()) continue;
    if (Distance(c->transform().position(), at) < room) return false;
  }
  return true;
}

const std::vector<Ref<TrafficLane>>& TrafficSystem::LanesNear(Vec3 centre) {
  // The list is reused until the player is 20 m from where it was built, which the extra 20 m in
  // reach makes up for. With distanceToRemove at 120, lanes within 140 m are listed, so a spot
  // under 120 m from the moved player is still covered.
  if (nearValid_ && Distance(centre, nearFrom_) < 20) return near_;
  nearValid_ = true;
  nearFrom_ = centre;
  near_.clear();
  // Lanes that reach within the band from anywhere the player gets to before the next refresh.
  float reach = settings_.distanceToRemove + 20;
  for (const auto& ref : lanes_) {
    TrafficLane* lane = ref.Get();
    if (!lane || !lane->spawn) continue;
    for (size_t i = 1; i < lane->points.size(); ++i) {
      Vec3 a = lane->points[i - 1], b = lane->points[i], ab = b - a;
      float len2 = ab.SqrMagnitude();
      // Projects the centre onto the segment and clamps to its ends, giving the nearest point; a
      // zero-length segment uses its start instead of dividing by zero.
      float t = len2 > 0 ? Clamp(Dot(centre - a, ab) / len2, 0, 1) : 0;
      if (Distance(a + ab * t, centre) < reach) {
        near_.push_back(lane);
        break;
      }
    }
  }
  return near_;
}

void TrafficSystem::SpawnAround() {
  if (!player_ || lanes_.empty()) return;
  // Checked once per step, yet the loop cannot overshoot, because the pool holds no more than
  // numberOfVehicles cars.
  if (activeCars() >= settings_.numberOfVehicles) return;
  Vec3 centre = player_->position();
  const std::vector<Ref<TrafficLane>>& near = LanesNear(centre);
  if (near.empty()) return;
  std::uniform_int_distribution<size_t> pickLane(0, near.size() - 1);
  std::uniform_real_distribution<float> unit(0, 1);
  Random::Source rng;
  for (int attempt = 0; attempt < spawnsPerStep; ++attempt) {
    TrafficLane* lane = near[pickLane(rng)].Get();
    // The cached list can be older than the lane's present state, so its flags are tested again.
    if (!lane || !lane->spawn || !lane->isActiveAndEnabled()) continue;
    float len = lane->length();
    float margin = 6;
    if (len < 2 * margin) continue;
    // Stays 6 m clear of both lane ends: on a 50 m lane a draw of 0.5 gives 6 + 0.5 * 38 = 25.
    float s = margin + unit(rng) * (len - 2 * margin);
    float d = Distance(lane->PointAt(s), centre);
    // Out of the player's sight but inside the band where cars are kept.
    if (d < settings_.minDistanceToAdd || d >= settings_.distanceToRemove) continue;
    if (!Free(lane, s, 10 + minGap)) continue;
    // Null here means no parked car is left, so further attempts could not succeed.
    if (!SpawnAt(lane, s)) return;
  }
}

void TrafficSystem::Despawn() {
  if (!player_) return;
  Vec3 centre = player_->position();
  bool parkedAny = false;
  for (const auto& c : onRoad_) {
    if (!c || !c->gameObject().activeSelf()) continue;
    if (Distance(c->transform().position(), centre) > settings_.distanceToRemove) {
      c->gameObject().SetActive(false);
      parkedAny = true;
    }
  }
  // Prune rewrites onRoad_, so it has to wait until the loop over that list is done.
  if (parkedAny) Prune();
}

// Free road ahead of the car's front bumper along its route, to the rear
// bumper of the next car (or range when none): on its own lane the car
// next in the lane's order, on the lanes after it their last car.
float TrafficSystem::GapAhead(const TrafficCar& car, float range, float* leaderSpeed) const {
  *leaderSpeed = 0;
  float best = range;
  TrafficLane* route[3] = {car.lane_.Get(), car.next1_.Get(), car.next2_.Get()};
  float offset = 0;  // distance along the route to the start of route[i]
  for (int i = 0; i < 3 && route[i]; ++i) {
    if (i > 0 && route[i] == route[i - 1]) break;
    const TrafficCar* o = i == 0 ? car.ahead_ : route[i]->rear_;
    while (o && (o == &car || !o->gameObject().activeSelf())) o = o->ahead_;
    if (o) {
      // s_ is taken as the middle of a car, so half of both lengths comes off. For 4 m cars, one
      // at 90 on a 100 m lane and the other at 5 on the next, the gap is 100 + 5 - 90 - 4 = 11 m.
      float gap = offset + o->s_ - car.s_ - (o->length + car.length) * 0.5f;
      if (gap < best) {
        best = gap;
        *leaderSpeed = o->speed_;
      }
    }
    offset += route[i]->length();
    if (offset - car.s_ > range) break;
  }
  if (player_) {
    Vec3 fwd = car.transform().forward();
    Vec3 rel = player_->position() - car.transform().position();
    float ahead = Dot(rel, fwd);
    Vec3 across = Cross(Vec3::Up(), fwd);
    float side = std::fabs(Dot(rel, across));
    // How far the player's body reaches toward this car's path: a rickshaw
    // turning across the lane sticks into it with its centre outside.
    float reach = car.width * 0.5f;
    if (auto* box = player_->gameObject().GetComponent<BoxCollider>()) {
      Vec3 half = box->size() * 0.5f;
      // Projects the player's box onto the axis across the car. With half extents of 0.7 in x and
      // 1.4 in z, a player standing square across the lane reaches 1.4 + 0.25 = 1.65 m.
      reach = std::fabs(Dot(player_->right(), across)) * half.x + std::fabs(Dot(player_->forward(), across)) * half.z +
              0.25f;
    }
    if (ahead > 0 && ahead < playerLookAhead && side < car.width * 0.5f + reach) {
      // The player is treated as a standing obstacle, whatever its speed: 10 m ahead of a 4 m car
      // leaves 10 - 2 - 1.5 = 6.5 m.
      float gap = ahead - car.length * 0.5f - 1.5f;
      if (gap < best) {
        best = gap;
        *leaderSpeed = 0;
      }
    }
  }
  return best;
}

void TrafficSystem::Drive(float dt) {
  if (dt <= 0) return;
  Prune();
  for (size_t k = 0; k < onRoad_.size(); ++k) {
    TrafficCar* car = onRoad_[k].Get();
    if (!car || !car->gameObject().activeSelf() || !car->lane_) continue;
    TrafficLane* lane = car->lane_.Get();
    if (car->linked_ != lane) car->Link(lane);
    float limit = std::min(car->maxSpeed, lane->speedLimit);
    // The floor keeps the divisor in the yellow test above zero. stoppable follows v² = 2 * brake
    // * room: with braking 6 and 12 m of room it gives 12 m/s.
    float brake = std::max(car->braking, 0.5f);
    // Speed from which we can still stop within `room`.
    auto stoppable = [&](float room) { return std::sqrt(2 * brake * std::max(room, 0.0f)); };
    float allowed = limit;
    float leaderSpeed = 0;
    // Negative when the car is already inside minGap; the limit by dt below then becomes 0 and the
    // car stands still.
    float gap = GapAhead(*car, 60, &leaderSpeed) - minGap;
    // A moving leader frees road as this car brakes, so half its speed is added: 3 m of gap,
    // braking 6 and a leader at 8 m/s allow 6 + 4 = 10 m/s.
    allowed = std::min(allowed, stoppable(gap) + leaderSpeed * 0.5f);
    allowed = std::min(allowed, std::max(gap, 0.0f) / dt);  // never closes inside the gap

    car->atLight_ = false;
    if (lane->light) {
      // Measured from the front bumper to half a metre before the lane's end: a 4 m car at 40 on a
      // 50 m lane has 7.5 m. Once this is clearly negative the light no longer holds the car, so
      // it drives on.
      float toLine = lane->length() - car->s_ - car->length * 0.5f - 0.5f;
      TrafficLightState st = lane->light->state();
      // At 11 m/s with braking 6 a car needs 121 / 12, about 10.1 m, so on yellow it stops from 12
      // m away but goes through from 8 m.
      bool mustStop = false;
      if (toLine > -0.01f) {
        if (st == TrafficLightState::Red) mustStop = true;
        // On yellow, stop only when it can be done comfortably.
        // (The margin keeps a car that is already braking for the line committed to it.)
        if (st == TrafficLightState::Yellow && toLine + 0.25f >= car->speed_ * car->speed_ / (2 * brake)) mustStop = true;
      }
      if (mustStop) {
        allowed = std::min({allowed, stoppable(toLine), std::max(toLine, 0.0f) / dt});
        car->atLight_ = toLine < 3 && car->speed_ < 0.5f;
      }
    }
    // Acceleration limits only the rise in speed; a drop to allowed happens within the step, so
    // the limits above hold even when that exceeds braking.
    float v = std::min(car->speed_ + car->acceleration * dt, allowed);
    v = std::max(v, 0.0f);
    car->speed_ = v;
    car->s_ += v * dt;
    // Move on to the next lanes of the route; a dead end turns the car back into the pool.
    while (car->s_ > lane->length()) {
      // The overshoot carries over: 50.3 on a 50 m lane becomes 0.3 on the next. The loop lets one
      // step cross several short lanes.
      car->s_ -= lane->length();
      TrafficLane* next = car->next1_.Get();
      if (!next) {
        car->gameObject().SetActive(false);
        // Unlinked now so that cars driven later in this loop do not brake for it; its index is
        // parked by the next Prune, as onRoad_ is still being walked.
        car->Unlink();
        break;
      }
      car->lane_ = next;
      // Shifts the route by one lane and draws a new last one, keeping two lanes of look-ahead.
      car->next1_ = car->next2_;
      car->next2_ = PickNext(car->next1_.Get());
      lane = next;
      car->Link(next);
    }
    if (car->gameObject().activeSelf()) Place(*car);
  }
}

void TrafficSystem::OnPhysicsStep() {
  if (!started_) return;
  // Drive first, so no car is left standing past the removal distance after a step.
  Drive(Time::fixedDeltaTime());
  // Comes before spawning, so a car parked in this step can reappear in the same step.
  Despawn();
  SpawnAround();
}

}  // namespace engine
