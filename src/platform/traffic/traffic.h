#pragma once
// The road-traffic kit: lanes authored in scene data as polylines joined
// into a graph, traffic lights at lane ends, and a system that keeps a pool
// of cars driving the lanes around the player.
//
// Cars are copies of the pool's template objects, tagged "Car", with a
// kinematic Rigidbody (the physics world gives them the velocity of each
// move, so the rickshaw feels them). Each lane keeps its cars in order from
// its start, so a car finds the one ahead without looking at the others,
// and only the cars on the road are visited. Each physics step a car speeds up
// toward its lane's limit and brakes so that it never closes within `minGap`
// of the car ahead (looking two lanes down its route), of the player in its
// path, or of a stop line whose light is red, or yellow when it can still
// stop. Cars appear on free lane spots at least `minDistanceToAdd` from the
// player and go back to the pool beyond `distanceToRemove`.
//
// A light cycles green, yellow, then red while the crossing road has its
// green, yellow and a short all-red; lights of phase 1 are half a cycle
// behind those of phase 0.

#include <memory>
#include <queue>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/type_builder_fwd.h"
#include "platform/math/vec.h"

namespace engine {

enum class TrafficLightState { Green = 0, Yellow = 1, Red = 2 };

}  // namespace engine

RK_ENUM(engine::TrafficLightState, {{"Green", 0}, {"Yellow", 1}, {"Red", 2}})

namespace engine {

class TrafficLight final : public Behaviour {
 public:
  RK_COMPONENT(TrafficLight, Behaviour)

  float greenTime = 10;   // seconds
  float yellowTime = 3;
  float allRedTime = 1;   // both roads red between phases
  int phase = 0;          // 0 or 1: which road of the junction goes first
  Ref<GameObject> greenLamp, yellowLamp, redLamp;  // optional, switched with the state

  TrafficLightState state() const { return state_; }
  float cycleLength() const { return 2 * (greenTime + yellowTime + allRedTime); }
  // Restarts the cycle at time 0 with these times.
  void Configure(float green, float yellow);
  void Advance(float dt);

  void OnStart() override;
  void OnPhysicsStep() override;

 private:
  void Refresh();
  float time_ = 0;
  TrafficLightState state_ = TrafficLightState::Green;
  bool lampsSet_ = false;
};

// One direction of travel: a polyline in world space, the lanes it may
// continue into, and the light at its end (its stop line) if any.
class TrafficCar;

class TrafficLane final : public Behaviour {
 public:
  RK_COMPONENT(TrafficLane, Behaviour)
  ~TrafficLane() override;

  std::vector<Vec3> points;
  std::vector<Ref<TrafficLane>> next;
  Ref<TrafficLight> light;
  float speedLimit = 11;  // m/s
  bool spawn = true;      // cars may appear on it (junction connectors say no)

  float length() const;
  Vec3 PointAt(float s) const;
  Vec3 DirectionAt(float s) const;

 private:
  friend class TrafficSystem;
  friend class TrafficCar;
  void Measure() const;
  mutable std::vector<float> cumulative_;
  mutable size_t measuredPoints_ = 0;
  // The cars on this lane, nearest its start first (linked through the cars).
  TrafficCar* rear_ = nullptr;
  TrafficCar* front_ = nullptr;
};

// A car of the kit (added to pool copies that lack one).
class TrafficCar final : public Behaviour {
 public:
  RK_COMPONENT(TrafficCar, Behaviour)
  ~TrafficCar() override;

  float maxSpeed = 11;      // m/s
  float acceleration = 2.5f;
  float braking = 6;        // m/s², comfortable
  float length = 4;         // m, bumper to bumper (taken from its box collider when it has one)
  float width = 1.8f;

  // ---- runtime ----
  TrafficLane* lane() const { return lane_.Get(); }
  float distanceOnLane() const { return s_; }
  float speed() const { return speed_; }
  bool waitingAtLight() const { return atLight_; }

 private:
  friend class TrafficSystem;
  friend class TrafficLane;
  // Joins the order of `lane` by distance; leaves whatever lane it is on.
  void Link(TrafficLane* lane);
  void Unlink();

  Ref<TrafficLane> lane_, next1_, next2_;
  float s_ = 0;
  float speed_ = 0;
  bool atLight_ = false;
  int poolIndex_ = -1;
  // Neighbours on the lane the car is linked into (raw: both unlink when they go).
  TrafficLane* linked_ = nullptr;
  TrafficCar* ahead_ = nullptr;
  TrafficCar* behind_ = nullptr;
};

struct TrafficSettings {
  RK_RECORD(TrafficSettings)
  int numberOfVehicles = 20;
  std::vector<Ref<GameObject>> vehiclePool;  // templates, copied round robin
  float minDistanceToAdd = 40;
  float distanceToRemove = 120;
  float yellowLightTime = 3;
  float greenLightTime = 10;
};

class TrafficSystem final : public Behaviour {
 public:
  RK_COMPONENT(TrafficSystem, Behaviour)

  float minGap = 2.5f;        // m between bumpers
  int spawnsPerStep = 2;      // attempts per physics step
  float playerLookAhead = 25; // m in which a car brakes for the player on its lane

  // Builds the pool, sets the lights' times and starts driving.
  void StartTraffic(Transform* player, const TrafficSettings& settings);
  bool started() const { return started_; }
  const TrafficSettings& settings() const { return settings_; }
  const std::vector<Ref<TrafficCar>>& pool() const { return pool_; }
  int activeCars() const;
  const std::vector<Ref<TrafficLane>>& lanes() const { return lanes_; }
  // Puts a pooled car on a lane now (tests and scripted scenes).
  TrafficCar* SpawnAt(TrafficLane* lane, float s);

  void OnPhysicsStep() override;

 private:
  void Drive(float dt);
  void SpawnAround();
  void Despawn();
  void Place(TrafficCar& car);
  TrafficLane* PickNext(TrafficLane* from);
  bool Free(TrafficLane* lane, float s, float room) const;
  // The spawning lanes that pass within distanceToRemove of `centre`,
  // refreshed as the player moves: in a big town most lanes are far away.
  const std::vector<Ref<TrafficLane>>& LanesNear(Vec3 centre);
  float GapAhead(const TrafficCar& car, float range, float* leaderSpeed) const;
  // Drops cars that left the road (parked, or switched off by others) from
  // the list of cars on the road and gives them back to the pool.
  void Prune();
  void Park(TrafficCar* car);

  TrafficSettings settings_;
  Ref<Transform> player_;
  std::vector<Ref<TrafficCar>> pool_;
  std::vector<Ref<TrafficCar>> onRoad_;  // in pool order, so every run drives them alike
  std::priority_queue<int, std::vector<int>, std::greater<>> parked_;  // pool indices, lowest first
  std::vector<Ref<TrafficLane>> lanes_;
  std::vector<Ref<TrafficLight>> lights_;
  std::vector<Ref<TrafficLane>> near_;
  Vec3 nearFrom_;
  bool nearValid_ = false;
  bool started_ = false;
};

}  // namespace engine
