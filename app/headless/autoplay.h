#pragma once
// A player made of code: it walks the menus (buying something in each shop
// on the way to the fourth day), then plays the five levels through the
// HUD's buttons, the driving stick and the walking stick, following the
// guidance ribbon in its lane the way a person follows it on screen. It reads
// only what a player sees (which buttons are pressable, where the ribbon and
// the marker lie, the traffic lights, the gauges, how fast the rickshaw goes)
// and acts only as a player can (presses, stick positions).
//
// A returning player carries on from the furthest level open. It exits 0
// only when the fifth level is completed and the engine logged no warning and
// no error on the way.

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"
#include "platform/math/vec.h"

namespace engine {
class Engine;
class GameObject;
class Scene;
class TrafficLane;
class VehicleController;
}  // namespace engine

namespace headless {

struct AutoplaySettings {
  int levels = 5;                    // levels to complete
  int shopBeforeLevel = 3;           // go home and through both shops before this level index (0-based)
  int keepForFuel = 200;             // coins a careful player keeps when buying a look
  double maxGameSeconds = 3600;      // give up after this much play
  double pressInterval = 0.4;        // a person's pace between presses
  double readSeconds = 1.2;          // how long a typed line is read before moving on
  float refuelBelow = 0.55f;         // tank level that sends a player to the pump between fares
  float cruiseKmh = 40;
  // Empty to play the story through; "fuel", "crash", "time" or "rides" to
  // fail the first level that allows it on purpose, the way a careless
  // player would (never refuelling, ramming a parked car, dawdling on a timed
  // fare, turning every offer down), and stop at the failed panel.
  std::string failOnPurpose;
};

// What the failed panel says for each way of failing on purpose (empty for an unknown one).
std::string FailureMessage(std::string_view how);

class Autoplay {
 public:
  Autoplay(engine::Engine& e, double dt, std::ostream& out, AutoplaySettings settings = {});
  ~Autoplay();
  // Plays at the fixed step until the story is done or the time is up; 0
  // when every level was completed with a clean log.
  int Run();

  // For a frontend that steps the engine itself: call before each step.
  void Frame();
  bool over() const;
  // Prints the summary; 0 when every level was completed with a clean log.
  int Finish();

 private:
  struct Level {
    int index = 0;
    std::string name;
    double startedAt = 0, endedAt = 0;
    int coinsAtStart = 0, coinsAtEnd = 0, cash = 0;
    int rides = 0, crashes = 0, fuel = 0, cutscenes = 0, conversations = 0, lines = 0, shots = 0, walks = 0;
    int failures = 0;
    bool completed = false;
  };

  bool Dialog();
  void Menus(const std::string& scene);
  bool Shop(const std::string& scene);
  void Gameplay();
  void StartLevel();
  void EndPanels(bool& handled);
  void Drive();
  void Walk();
  void ReportCrashes();
  // Sits through cutscenes, focus shots and conversations (reading each line
  // before moving it on), counting them; true while one holds the player.
  bool Story();
  // Between fares with the tank below refuelBelow, drives to the nearest open pump first.
  void PlanRefuel(float fuel);
  bool TryPress(std::string_view path);
  bool Pressable(std::string_view path);
  bool Shown(std::string_view path);
  std::string TextOf(std::string_view path);
  // The object at `path`, held once found: a search walks the loaded scenes
  // by name, and the player looks for the same dozen things every frame.
  engine::GameObject* Find(std::string_view path);
  engine::GameObject* NearestPump(engine::Vec3 from);
  engine::GameObject* ParkedCar();  // the level's parked car, when it has one
  std::vector<engine::Vec3> Ribbon();
  // The lane of the road a driver keeps to near `at`, heading `dir`: the
  // point on it nearest `at`, or `at` itself on a street without lanes.
  engine::Vec3 KeepLeft(engine::Vec3 at, engine::Vec3 dir);
  // Metres to the stop line of a red (or still stoppable yellow) light ahead, or a large number.
  float RedLightAhead(const engine::VehicleController& v);
  void Summary(bool finished);
  Level& current();
  int levelsToPlay() const;

  engine::Engine& e_;
  double dt_;
  std::ostream& out_;
  AutoplaySettings settings_;
  int sink_ = -1;

  // From the log: the game's own lines a player would notice (a crash, a
  // purchase) and every warning or error.
  std::mutex logMu_;
  int crashes_ = 0, fuelBought_ = 0;
  int crashesSeen_ = 0;  // crashes already reported with where they happened
  std::vector<std::string> problems_;

  double nextPressAt_ = 0;
  int presses_ = 0;
  bool done_ = false;
  std::string failedWith_;  // the failed panel's message, failing on purpose
  bool ramming_ = false;    // failing on purpose with crashes: on the way to the parked car
  std::vector<Level> levels_;
  int completedLevels_ = 0;
  int firstLevel_ = -1;  // the level index the run began at, once the level list was seen
  bool shopped_ = false;
  bool goShopping_ = false;
  std::vector<std::string> purchases_;
  const engine::Scene* scene_ = nullptr;

  // Driving.
  double stuckFor_ = 0;
  double turnWait_ = 0;  // seconds waited for a gap before turning round
  double reverseUntil_ = 0;
  float reverseSteer_ = 0;
  bool toPump_ = false;
  engine::Ref<engine::GameObject> pump_;
  std::vector<engine::Ref<engine::TrafficLane>> lanes_;
  bool lanesRead_ = false;

  // Watching.
  bool inCutscene_ = false;
  bool inConversation_ = false;
  bool inShot_ = false;
  double shotSince_ = -1;  // when the HUD faded, while it stays faded
  bool onFoot_ = false;
  std::string lastLine_;
  double lineSteadySince_ = 0;

  struct Found {
    engine::Ref<engine::GameObject> object;
    int64_t retryFrame = 0;  // a path not found is looked for again from this frame
  };
  std::map<std::string, Found, std::less<>> found_;
};

}  // namespace headless
