#pragma once
// A small gameplay scene for the mission and HUD tests: the dispatcher, a
// rickshaw with a body and the crash counter, the HUD with its panels,
// fuel, phone and tutorial behaviours, the timer, and one level with a few
// ride offers. Paths below are what tests find and press.

#include <string>
#include <vector>

#include "support/engine_fixture.h"

class Activity;
class ActivityManager;
class DummyControls;
class FuelManager;
class Timer;
class UIManager;
class mobileManager;

namespace testing_support {

struct LevelOptions {
  int rides = 2;                  // ride offers of the level
  std::string levelName = "Level1";
  int levelIndex = 0;             // the level's LevelIndex
  int cash = 100;
  float initDelay = 0;            // Activity.OnInitDelayTimer
  bool skipBackground = true;     // the skip alert has its dimmed background
  float fuel = 1;                 // the gauge's starting value
};

class LevelTest : public EngineTest {
 protected:
  // Loads the scene and runs the first frame (starts, the init list, level start).
  void LoadLevel(const LevelOptions& o = {});
  static std::string LevelJson(const LevelOptions& o);

  UIManager* ui() const;
  FuelManager* fuel() const;
  Timer* timer() const;
  mobileManager* phone() const;
  DummyControls* dummy() const;
  ActivityManager* activities() const;
  Activity* level() const;
  bool Active(const std::string& path) const;
  // Presses a button as a player would; false if the press did nothing.
  bool Click(const std::string& path) const;
  int Coins() const;
  // Volumes of the sounds started on `object`'s audio source so far.
  std::vector<float> PlayedOn(const std::string& object) const;
};

}  // namespace testing_support
