/*
 * Turns what a player does into calls on the engine, letting a tap hear of each act first. An
 * input method describes the act as an InputEvent, tells the tap, then carries it out under a
 * Delivering guard. Telling comes first because the act may destroy or move the very object whose
 * path the event holds. Apply goes the other way, from an event back to the same methods, so a
 * replayed input reaches a tap as a live one does; Screen alone is written straight to the device.
 */
#include "platform/input/player_input.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/scene_manager.h"
#include "platform/core/type_info.h"
#include "platform/device/device.h"
#include "platform/input/object_path.h"
#include "platform/input/touch_button.h"
#include "platform/input/virtual_input.h"
#include "platform/settings/settings.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"

namespace engine {

namespace {

// Marks the delivery of one input, so that what the game logs meanwhile counts as the run's.
struct Delivering {
  // A count, not a flag: if one delivery sets off another, the inner one's end must not end the
  // outer one.
  explicit Delivering(VirtualInput& in) : in_(in) { ++in_.delivering; }
  ~Delivering() { --in_.delivering; }
  VirtualInput& in_;
};

// Null when the component has no type info or its type has no such operation with an empty
// argument list.
const OpInfo* FindPlainOp(const Component& c, std::string_view op) {
  return c.type() ? c.type()->FindOp(op, {}) : nullptr;
}

}  // namespace

void PlayerInput::Tell(const InputEvent& ev) {
  if (InputTap* tap = e_.input().tap) tap->Input(ev);
}

void PlayerInput::SetAxis(const std::string& name, float value) {
  VirtualInput& in = e_.input();
  // NaN must go before the comparison below: it equals nothing, so it would count as a change each
  // time, and clamping would let it through.
  float v = std::isnan(value) ? 0.0f : value;
  // Setting the value an axis already holds changes nothing: a player
  // holding the stick still is not an input each frame.
  if (in.HasAxis(name) && in.GetAxisRaw(name) == std::fmax(-1.0f, std::fmin(1.0f, v))) return;
  // The event carries the value before clamping. Setting 3 tells 3 and stores 1; setting 3 again
  // compares 1 with 1 and is dropped above.
  InputEvent ev(InputEvent::Kind::Axis, name);
  ev.value = v;
  Tell(ev);
  Delivering d(in);
  in.SetAxis(name, v);
}

void PlayerInput::SetButton(const std::string& name, bool down) {
  InputEvent ev(InputEvent::Kind::Button, name);
  ev.on = down;
  Tell(ev);
  Delivering d(e_.input());
  e_.input().SetButton(name, down);
}

void PlayerInput::Press(const std::string& name) {
  Tell(InputEvent(InputEvent::Kind::Press, name));
  Delivering d(e_.input());
  e_.input().Press(name);
}

bool PlayerInput::Click(Button& b) {
  Tell(InputEvent(InputEvent::Kind::Click, ObjectPath(b.gameObject())));
  Delivering d(e_.input());
  bool ran = false;
  // `ran` starts false, so the click counts only if Press itself returns true.
  Engine::Safe([&] { ran = b.Press(); });
  return ran;
}

void PlayerInput::Touch(TouchButton& t, bool down) {
  InputEvent ev(InputEvent::Kind::Touch, ObjectPath(t.gameObject()));
  ev.on = down;
  Tell(ev);
  Delivering d(e_.input());
  Engine::Safe([&] { down ? t.Press() : t.Release(); });
}

void PlayerInput::Slide(Slider& s, float value) {
  InputEvent ev(InputEvent::Kind::Slide, ObjectPath(s.gameObject()));
  ev.value = value;
  Tell(ev);
  Delivering d(e_.input());
  Engine::Safe([&] { s.setValue(value); });
}

void PlayerInput::Call(Component& c, std::string_view op) {
  // Looked up before Tell, so an operation that does not exist is not told to the tap.
  const OpInfo* info = FindPlainOp(c, op);
  if (!info) return;
  InputEvent ev(InputEvent::Kind::Call, ObjectPath(c.gameObject()));
  ev.op = c.type()->name + "." + std::string(op);
  Tell(ev);
  Delivering d(e_.input());
  Engine::Safe([&] { info->invoke(c.type()->fromObject(&c), {}); });
}

void PlayerInput::Focus(bool focused) {
  InputEvent ev(InputEvent::Kind::Focus);
  ev.on = focused;
  Tell(ev);
  Delivering d(e_.input());
  e_.SetFocus(focused);
}

void PlayerInput::ChangeSettings(const Settings& s) {
  Tell(InputEvent(InputEvent::Kind::Settings, EncodeSettings(s)));
  Delivering d(e_.input());
  e_.settings().Set(s);
}

void PlayerInput::CloseSettings() {
  Tell(InputEvent(InputEvent::Kind::SettingsClosed));
  Delivering d(e_.input());
  e_.settings().ClosePanel();
}

void PlayerInput::Frame(double dt) {
  // Read once, so the tap that heard BeforeFrame also hears AfterFrame, even if the step swaps the
  // tap. It must outlive the step.
  InputTap* tap = e_.input().tap;
  if (tap) tap->BeforeFrame(dt);
  {
    // The guard's scope closes before Step: deferred work belongs to the inputs, the step does
    // not.
    Delivering d(e_.input());
    e_.ProcessDeferred();
  }
  e_.Step(dt);
  if (tap) tap->AfterFrame();
}

// True means the input was delivered, not that it had an effect: a click the button refuses still
// gives true. `why` is written only on failure.
bool PlayerInput::Apply(const InputEvent& ev, std::string& why) {
  using K = InputEvent::Kind;
  switch (ev.kind) {
    case K::Axis: SetAxis(ev.name, ev.value); return true;
    case K::Button: SetButton(ev.name, ev.on); return true;
    case K::Press: Press(ev.name); return true;
    case K::Focus: Focus(ev.on); return true;
    case K::Settings: {
      std::string bad;
      std::optional<Settings> s = ParseSettings(ev.name, &bad);
      if (!s) {
        why = "settings that cannot be read: " + bad;
        return false;
      }
      ChangeSettings(*s);
      return true;
    }
    case K::SettingsClosed: CloseSettings(); return true;
    case K::Screen:
      e_.device().screenWidth = ev.width;
      e_.device().screenHeight = ev.height;
      return true;
    default: break;
  }
  // The kinds left all name an object, which is looked up afresh by its path at each event.
  GameObject* go = FindObjectPath(e_.scenes(), ev.name);
  if (!go) {
    why = "no object " + ev.name;
    return false;
  }
  auto missing = [&](const char* what) {
    why = ev.name + " has no " + what;
    return false;
  };
  switch (ev.kind) {
    case K::Click:
      if (auto* b = go->GetComponent<Button>()) return Click(*b), true;
      return missing("Button");
    case K::Touch:
      if (auto* t = go->GetComponent<TouchButton>()) return Touch(*t, ev.on), true;
      return missing("TouchButton");
    case K::Slide:
      if (auto* s = go->GetComponent<Slider>()) return Slide(*s, ev.value), true;
      return missing("Slider");
    case K::Call: {
      // "AdNetworkSdk.CloseAd" splits into type "AdNetworkSdk" and operation "CloseAd". Without a
      // dot the whole text is the type and the operation is empty.
      size_t dot = ev.op.find('.');
      std::string type = ev.op.substr(0, dot), op = dot == std::string::npos ? "" : ev.op.substr(dot + 1);
      // The loop is left as soon as Call returns, so an operation that adds or removes components
      // cannot upset the iteration.
      for (const auto& c : go->components())
        if (c->type() && c->type()->name == type && FindPlainOp(*c, op)) return Call(*c, op), true;
      why = ev.name + " has no operation " + ev.op;
      return false;
    }
    default: break;
  }
  why = "an input of an unknown kind";
  return false;
}

}  // namespace engine
