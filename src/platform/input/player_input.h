#pragma once
// The game's inputs from outside it: what a player does (sticks and keys,
// presses, taps on buttons, held on-screen controls, slider drags, an ad's
// close button), window focus, and the frames themselves. (The screen size,
// which the frontend keeps on the device, a recording reads at each frame.)
//
// The frontends, the coded player and the benchmark's driver act on the game
// only through a PlayerInput, never on VirtualInput, a Button or the
// engine's focus directly: that is what lets a recording (an InputTap) see
// every input of a run, and a replay give each one back at the same point.
// What the game's own code does in answer (a TouchButton setting its axis)
// is not an input and is never recorded.
//
// A PlayerInput is a view on one engine; make one wherever it is needed.

#include <string>
#include <string_view>

namespace engine {

class Button;
class Component;
class Engine;
class Slider;
struct Settings;
class TouchButton;

struct InputEvent {
  enum class Kind { Axis, Button, Press, Click, Touch, Slide, Call, Focus, Screen, Settings, SettingsClosed };
  InputEvent() = default;
  explicit InputEvent(Kind k, std::string n = {}) : kind(k), name(std::move(n)) {}

  Kind kind = Kind::Axis;
  // Axis and button names; for Click, Touch, Slide and Call the object's
  // path (ObjectPath); for Settings, the settings as settings.json has them.
  std::string name;
  std::string op;    // Call: "Type.Operation", an operation without arguments
  float value = 0;   // Axis, Slide
  bool on = false;   // Button and Touch: down; Focus: focused
  int width = 0, height = 0;  // Screen
};

// Hears the inputs of a run (a recorder). Input comes before the input is
// applied; BeforeFrame before a frame's deferred work and step, AfterFrame
// once the frame is over.
class InputTap {
 public:
  virtual ~InputTap() = default;
  virtual void Input(const InputEvent& ev) = 0;
  virtual void BeforeFrame(double dt) = 0;
  virtual void AfterFrame() = 0;
};

class PlayerInput {
 public:
  explicit PlayerInput(Engine& e) : e_(e) {}

  void SetAxis(const std::string& name, float value);
  void SetButton(const std::string& name, bool down);
  // A virtual button pressed for the next frame.
  void Press(const std::string& name);
  // A tap on a UI button; false when the button refused it.
  bool Click(Button& b);
  // A finger down (or up) on an on-screen driving control.
  void Touch(TouchButton& t, bool down);
  void Slide(Slider& s, float value);
  // A registered operation without arguments (an overlay's button acting on
  // a service, as AdNetworkSdk.CloseAd).
  void Call(Component& c, std::string_view op);
  void Focus(bool focused);
  // The settings panel: a change takes effect at once (the speed unit, the
  // language), and closing the panel hands the game back its menus.
  void ChangeSettings(const Settings& s);
  void CloseSettings();

  // One frame: what was deferred by the inputs before it, then the step.
  void Frame(double dt);

  // Gives back a recorded input; false, with `why`, when what it names is
  // not there (a replay that has gone its own way).
  bool Apply(const InputEvent& ev, std::string& why);

 private:
  void Tell(const InputEvent& ev);
  Engine& e_;
};

}  // namespace engine
