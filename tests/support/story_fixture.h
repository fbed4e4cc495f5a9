#pragma once
// A small gameplay scene for the story tests: the dispatcher with an on-foot
// rig (model, look-at and foot IK) and a rickshaw, a HUD with the focus
// switch, the camera brain with a chase camera behind it, the cutscene
// manager and its two skip buttons, the dialogue box, and one pick-up and
// one drop-off cutscene with three passengers to bind. Paths below are
// what tests find and press.

#include <string>

#include "support/engine_fixture.h"

namespace engine {
class PlayableDirector;
class VirtualCameraBrain;
}  // namespace engine
class TimelineManager;
class UIManager;

namespace testing_support {

class StoryTest : public EngineTest {
 protected:
  // Loads the scene (with `extraObjects`, a JSON list tail starting with a
  // comma) and runs the first frame.
  void LoadStory(const std::string& extraObjects = "");

  engine::PlayableDirector* Pickup() const;
  engine::PlayableDirector* Dropoff() const;
  engine::VirtualCameraBrain* Brain() const;
  TimelineManager* Timelines() const;
  UIManager* Hud() const;
  bool Active(const std::string& path) const;
  bool Click(const std::string& path) const;
  // The name of the brain's live shot, or "none".
  std::string Live() const;
};

}  // namespace testing_support
