#pragma once
// A player made of code: it walks the menus, then plays the levels through
// the HUD's buttons and the driving stick, following the guidance ribbon
// the way a person follows it on screen. It reads only what a player sees
// (which buttons are pressable, where the ribbon lies, how fast the
// rickshaw goes) and acts only as a player can (presses, stick positions).

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ref.h"

namespace engine {
class Engine;
class Button;
class GameObject;
class TrafficSystem;
class VehicleController;
}  // namespace engine

namespace headless {

struct AutoplaySettings {
  int levels = 5;                    // levels to complete
  double maxGameSeconds = 1800;      // give up after this much play
  double pressInterval = 0.4;        // a person's pace between presses
  double readSeconds = 1.2;          // how long a typed line is read before moving on
  float refuelBelow = 0.9f;          // tank level that sends a player to the pump between fares
};

class Autoplay {
 public:
  Autoplay(engine::Engine& e, double dt, std::ostream& out, AutoplaySettings settings = {});
  // Plays at the fixed step until the story is done or the time is up; 0
  // when every level was completed.
  int Run();

  // For a frontend that steps the engine itself: call before each step.
  void Frame();
  bool over() const;
  // Prints the summary; 0 when every level was completed.
  int Finish();

 private:
  void Menus(const std::string& scene);
  void Gameplay();
  void Drive();
  // Sits through cutscenes and reads each line of a conversation before
  // moving it on, counting both; true while either holds the player.
  bool Story();
  // Once a run, between fares with the tank below refuelBelow, drives to the pump first.
  void PlanRefuel(float fuel);
  bool TryPress(std::string_view path);
  bool Pressable(std::string_view path);
  // The object at `path`, held once found: a search walks the loaded scenes
  // by name, and the player looks for the same dozen things every frame.
  engine::GameObject* Find(std::string_view path);
  void Summary(bool finished);

  engine::Engine& e_;
  double dt_;
  std::ostream& out_;
  AutoplaySettings settings_;

  double nextPressAt_ = 0;
  int completed_ = 0;
  int failed_ = 0;
  std::vector<std::string> failures_;
  int presses_ = 0;
  double stuckFor_ = 0;
  double reverseUntil_ = 0;
  float reverseSteer_ = 0;
  engine::Ref<engine::TrafficSystem> traffic_;  // the city's, once found
  bool done_ = false;
  int cutscenes_ = 0;
  int conversations_ = 0;
  int lines_ = 0;
  bool inCutscene_ = false;
  bool toPump_ = false;
  bool refuelled_ = false;
  bool inConversation_ = false;
  std::string lastLine_;
  double lineSteadySince_ = 0;

  struct Found {
    engine::Ref<engine::GameObject> object;
    int64_t retryFrame = 0;  // a path not found is looked for again from this frame
  };
  std::map<std::string, Found, std::less<>> found_;
};

}  // namespace headless
