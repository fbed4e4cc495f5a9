#pragma once
// The settings panel, drawn over the game while the settings store says it
// is open (the main menu's and the pause panel's Settings buttons open it):
// volumes, speed unit, full screen and window size, shadows and render
// scale, the ribbon's colour and the language, and a second page with the
// key and gamepad bindings.
//
// Every row works with the mouse (the arrows, the row, a volume's bar),
// the keyboard (arrows choose and change, Enter picks, Escape goes back) and
// a gamepad (d-pad or left stick, A picks, B goes back). A change applies at
// once and goes to settings.json; a binding goes to controls.json. While it
// is open the panel takes every input, so nothing beneath it moves.

#include <functional>
#include <string>
#include <vector>

#include "desktop/controls.h"
#include "desktop/ui_layout.h"

struct ImDrawList;
union SDL_Event;

namespace engine {
class SettingsStore;
}

namespace desktop {

class UiRenderer;

class SettingsPanel {
 public:
  enum class Page { Main, Controls };
  enum class Nav { Up, Down, Left, Right, Accept, Back };
  enum class Kind { Slider, Choice, Action, Binding };
  struct Row {
    std::string label;  // English; shown through the string table
    std::string value;
    Kind kind = Kind::Action;
    float fraction = 0;           // a slider's fill
    bool translateValue = true;   // a language's own name is shown as it is
  };
  struct RowRects {
    ScreenRect row, less, more, bar;  // less/more: the arrows; bar: a slider's track
  };

  // `controlsChanged` gets the bindings after each edit (to apply and save them).
  SettingsPanel(engine::SettingsStore& store, Controls controls, Controls defaults,
                std::function<void(const Controls&)> controlsChanged);

  // Takes every event while the panel is open; returns whether the event was one it acts on.
  bool HandleEvent(const SDL_Event& e, float windowWidth, float windowHeight);
  void Draw(ImDrawList* dl, UiRenderer& text, float windowWidth, float windowHeight);

  void Navigate(Nav n);
  void Click(engine::Vec2 p, float windowWidth, float windowHeight);
  // While capturing, the next key or gamepad input becomes the selected row's binding.
  void CaptureKey(int scancode);
  void CapturePadButton(int button);
  void CapturePadAxis(int axis, float value);

  std::vector<Row> Rows() const;
  RowRects RectsOf(int row, float windowWidth, float windowHeight) const;
  ScreenRect CloseButton(float windowWidth, float windowHeight) const;
  Page page() const { return page_; }
  int selected() const { return selected_; }
  bool capturing() const { return capturing_; }
  const Controls& controls() const { return controls_; }
  void SetControls(Controls c) { controls_ = std::move(c); }

 private:
  struct Layout;
  Layout LayoutFor(float w, float h) const;
  void Change(int row, int step);
  void Activate(int row);
  void Back();
  void SetFraction(int row, float fraction);
  void Select(int row);
  void ControlsEdited();

  engine::SettingsStore& store_;
  Controls controls_;
  Controls defaults_;
  std::function<void(const Controls&)> controlsChanged_;
  Page page_ = Page::Main;
  int selected_ = 0;
  bool capturing_ = false;
  int draggingRow_ = -1;
  int stickX_ = 0, stickY_ = 0;  // the left stick's last direction, so one push is one step
};

}  // namespace desktop
