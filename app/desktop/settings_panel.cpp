/*
 * Draws the settings panel and turns keyboard, mouse and gamepad events into changes. Events
 * become navigation steps, clicks or, while a binding is being captured, a new binding. A row is
 * known by its index, which means different things on the two pages. Drawing and hit testing both
 * work out rows and rectangles afresh from the page and window size, so they agree without stored
 * geometry. A changed setting starts as a copy of the store's values and goes out through
 * PlayerInput, whereas bindings live in the panel and reach its owner through a callback.
 */
#include "desktop/settings_panel.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "desktop/ui_renderer.h"
#include "platform/core/engine.h"
#include "platform/input/player_input.h"
#include "platform/settings/settings_store.h"

namespace desktop {

namespace {

// The values are row indices on the main page, so their order must match the order in which Rows()
// pushes its entries; otherwise Change() and Activate() act on the wrong setting. kMainRows comes
// last and so equals the row count, 12 here.
enum MainRow {
  kMaster, kMusic, kEffects, kUnit, kDisplay, kWindowSize, kShadows, kRenderScale, kRibbon, kLanguage, kControlsPage,
  kClose, kMainRows
};

// One row of the bindings page: an axis side (sign -1 or +1), a button (0) or the pause keys (2).
struct BindingDef {
  const char* label;
  const char* name;
  int sign;
};
// The position in this table is the row index on the bindings page, and the capture methods index
// it with selected_. Both sides of an axis carry the same name and differ in sign. Pause has no
// name because its keys sit in lists of their own.
constexpr BindingDef kBindings[] = {
    {"Steer left", "Horizontal", -1}, {"Steer right", "Horizontal", 1}, {"Accelerate", "Vertical", 1},
    {"Brake and reverse", "Vertical", -1}, {"Handbrake", "Handbrake", 0}, {"Horn", "Horn", 0},
    {"Jump", "Jump", 0}, {"Run", "Run", 0}, {"Pause", "", 2}};
constexpr int kBindingRows = static_cast<int>(std::size(kBindings));
// The two action rows follow the bindings: with 9 bindings, reset is row 9, back is row 10 and the
// page has 11 rows.
constexpr int kResetRow = kBindingRows, kBackRow = kBindingRows + 1, kControlsRows = kBindingRows + 2;

struct WindowSize {
  int w, h;
};
// Kept in order of rising area, from 786432 pixels to 2764800, because Change() takes the first
// entry beyond the present size as the nearest one.
constexpr WindowSize kWindowSizes[] = {{1024, 768}, {1280, 720}, {1280, 800}, {1600, 900}, {1920, 1080}, {2560, 1080}};
constexpr float kRenderScales[] = {0.5f, 0.75f, 1.0f};
constexpr int kMaxKeysPerSide = 2;

std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }

std::string KeyNames(const std::vector<int>& keys) {
  std::string out;
  for (int k : keys) out += (out.empty() ? "" : " / ") + std::string(SDL_GetScancodeName(static_cast<SDL_Scancode>(k)));
  return out;
}

std::string PadButtonNames(const std::vector<int>& buttons) {
  std::string out;
  for (int b : buttons) {
    const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b));
    std::string name = n ? n : "?";
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    out += (out.empty() ? "" : " / ") + name;
  }
  return out;
}

// The stick and the way it is pushed to drive one side of an axis.
std::string PadAxisName(const AxisBinding& a, int sign) {
  if (a.gamepadAxis < 0) return "";
  bool x = a.gamepadAxis == SDL_CONTROLLER_AXIS_LEFTX || a.gamepadAxis == SDL_CONTROLLER_AXIS_RIGHTX;
  bool left = a.gamepadAxis == SDL_CONTROLLER_AXIS_LEFTX || a.gamepadAxis == SDL_CONTROLLER_AXIS_LEFTY;
  bool trigger = a.gamepadAxis >= SDL_CONTROLLER_AXIS_TRIGGERLEFT;
  if (trigger) return a.gamepadAxis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? "Left trigger" : "Right trigger";
  // Applies the inversion to get the direction the stick itself reports. SDL counts up as
  // negative, so Accelerate (sign 1) on an inverted left Y axis gives raw -1 and the up arrow.
  int raw = sign * (a.invert ? -1 : 1);
  const char* arrow = x ? (raw < 0 ? "\u2190" : "\u2192") : (raw < 0 ? "\u2191" : "\u2193");
  return std::string(left ? "Left stick " : "Right stick ") + arrow;
}

// Finds the entry by name or appends an empty one, so a capture works even for a binding the
// controls lack. The pointer goes into the vector and may stop being valid once the list grows, so
// callers use it at once.
template <class T>
T* Named(std::vector<T>& list, const std::string& name) {
  for (T& t : list)
    if (t.name == name) return &t;
  list.push_back(T{});
  list.back().name = name;
  return &list.back();
}

// `key` first, then what was there before (without it), at most kMaxKeysPerSide.
void PutFirst(std::vector<int>& keys, int key) {
  // Removing the key first keeps it from standing in the list twice. With A and D bound, pressing
  // D gives D, A, while pressing J gives J, A and drops D.
  keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
  keys.insert(keys.begin(), key);
  if (keys.size() > kMaxKeysPerSide) keys.resize(kMaxKeysPerSide);
}

ImU32 Colour(float r, float g, float b, float a = 1) { return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a)); }

}  // namespace

struct SettingsPanel::Layout {
  float k;       // window pixels per layout unit (the HUD's 1280 x 720)
  ScreenRect box;
  float rowsTop, rowHeight;
};

SettingsPanel::SettingsPanel(engine::SettingsStore& store, Controls controls, Controls defaults,
                             std::function<void(const Controls&)> changed)
    : store_(store), controls_(std::move(controls)), defaults_(std::move(defaults)), controlsChanged_(std::move(changed)) {}

// ---------------------------------------------------------------- rows

std::vector<SettingsPanel::Row> SettingsPanel::Rows() const {
  std::vector<Row> rows;
  if (page_ == Page::Main) {
    const engine::Settings& s = store_.values();
    rows.push_back({"Master volume", Percent(s.audio.master), Kind::Slider, s.audio.master});
    rows.push_back({"Music volume", Percent(s.audio.music), Kind::Slider, s.audio.music});
    rows.push_back({"Effects volume", Percent(s.audio.effects), Kind::Slider, s.audio.effects});
    rows.push_back({"Speed unit", engine::SpeedUnitName(s.speedUnit), Kind::Choice});
    rows.push_back({"Display", s.fullscreen ? "Full screen" : "Window", Kind::Choice});
    rows.push_back({"Window size", std::to_string(s.windowWidth) + " x " + std::to_string(s.windowHeight),
                    Kind::Choice});
    rows.push_back({"Shadows", s.graphics.shadows ? "On" : "Off", Kind::Choice});
    rows.push_back({"Render scale", Percent(s.graphics.renderScale), Kind::Choice});
    rows.push_back({"Ribbon colour", s.ribbonColour == engine::RibbonColour::ColourBlindSafe ? "Colour-blind safe"
                                                                                              : "Standard",
                    Kind::Choice});
    Row language{"Language", s.language == engine::Language::Hindi ? "\u0939\u093f\u0928\u094d\u0926\u0940" : "English",
                 Kind::Choice};
    language.translateValue = false;  // each language by its own name
    rows.push_back(language);
    rows.push_back({"Controls", "", Kind::Action});
    rows.push_back({"Close", "", Kind::Action});
    return rows;
  }
  const Controls& c = controls_;
  for (int i = 0; i < kBindingRows; ++i) {
    const BindingDef& b = kBindings[i];
    std::string keys, pad;
    // When no axis or button has this name, both texts stay empty and the row reads "none"; the
    // end iterator is not followed.
    bool known = true;
    if (b.sign == 2) {
      keys = KeyNames(c.pauseKeys);
      pad = PadButtonNames(c.pauseGamepad);
    } else if (b.sign == 0) {
      auto it = std::find_if(c.buttons.begin(), c.buttons.end(), [&](const ButtonBinding& x) { return x.name == b.name; });
      known = it != c.buttons.end();
      if (known) keys = KeyNames(it->keys), pad = PadButtonNames(it->gamepad);
    } else {
      auto it = std::find_if(c.axes.begin(), c.axes.end(), [&](const AxisBinding& x) { return x.name == b.name; });
      known = it != c.axes.end();
      if (known) keys = KeyNames(b.sign < 0 ? it->negative : it->positive), pad = PadAxisName(*it, b.sign);
    }
    std::string value = keys.empty() ? "none" : keys;
    if (!pad.empty()) value += "    " + pad;
    if (capturing_ && selected_ == i) value = "Press a key or a button";
    rows.push_back({b.label, value, Kind::Binding});
  }
  rows.push_back({"Reset to defaults", "", Kind::Action});
  rows.push_back({"Back", "", Kind::Action});
  return rows;
}

void SettingsPanel::Select(int row) {
  int n = page_ == Page::Main ? kMainRows : kControlsRows;
  // Wraps past either end. A C++ remainder takes the sign of the left side, so n is added back: on
  // the main page -1 becomes (-1 + 12) % 12 = 11, the Close row.
  selected_ = ((row % n) + n) % n;
}

// f is a share of the bar's width. The pointer may leave the bar during a drag, so f can lie
// outside 0 to 1 and is clamped after rounding: 0.43 becomes 9 / 20 = 0.45, and 1.3 becomes 1.
void SettingsPanel::SetFraction(int row, float f) {
  engine::Settings s = store_.values();
  float v = std::clamp(std::round(f * 20) / 20, 0.0f, 1.0f);  // 5% steps under the pointer
  if (row == kMaster) s.audio.master = v;
  if (row == kMusic) s.audio.music = v;
  if (row == kEffects) s.audio.effects = v;
  engine::PlayerInput(engine::Engine::Current()).ChangeSettings(s);  // a replay sees the change
}

void SettingsPanel::Change(int row, int step) {
  // Row numbers overlap between the pages: without this check, Left on "Steer left", row 0, would
  // turn down the master volume.
  if (page_ != Page::Main) return;
  engine::Settings s = store_.values();
  // Snaps to whole tenths, so an odd value falls into line: 0.72 with step -1 gives 0.62, then 6.2
  // rounds to 6 and the result is 0.6.
  auto volume = [&](float& v) { v = std::clamp(std::round((v + 0.1f * step) * 10) / 10, 0.0f, 1.0f); };
  switch (row) {
    case kMaster: volume(s.audio.master); break;
    case kMusic: volume(s.audio.music); break;
    case kEffects: volume(s.audio.effects); break;
    case kUnit:
      s.speedUnit = s.speedUnit == engine::SpeedUnit::KMH ? engine::SpeedUnit::MPH : engine::SpeedUnit::KMH;
      break;
    case kDisplay: s.fullscreen = !s.fullscreen; break;
    case kWindowSize: {
      // The next size up or down from the present one (which may be one the player dragged the window to).
      int area = s.windowWidth * s.windowHeight, n = static_cast<int>(std::size(kWindowSizes)), pick = -1;
      for (int i = 0; i < n; ++i) {
        const WindowSize& c = kWindowSizes[step > 0 ? i : n - 1 - i];
        int a = c.w * c.h;
        // Width breaks ties between equal areas. From a window dragged to 1300 x 750, 975000
        // pixels, a step up gives 1280 x 800 and a step down gives 1280 x 720.
        bool beyond = step > 0 ? (a > area || (a == area && c.w > s.windowWidth))
                               : (a < area || (a == area && c.w < s.windowWidth));
        if (beyond) {
          pick = step > 0 ? i : n - 1 - i;
          break;
        }
      }
      if (pick < 0) pick = step > 0 ? 0 : n - 1;  // past either end: round again
      s.windowWidth = kWindowSizes[pick].w;
      s.windowHeight = kWindowSizes[pick].h;
      break;
    }
    case kShadows: s.graphics.shadows = !s.graphics.shadows; break;
    case kRenderScale: {
      // A scale that matches no entry counts as the last one, 1.0, so a step of -1 from 0.6 leads
      // to 0.75.
      int n = static_cast<int>(std::size(kRenderScales)), at = n - 1;
      for (int i = 0; i < n; ++i)
        if (std::fabs(kRenderScales[i] - s.graphics.renderScale) < 0.01f) at = i;
      s.graphics.renderScale = kRenderScales[std::clamp(at + step, 0, n - 1)];
      break;
    }
    case kRibbon:
      s.ribbonColour = s.ribbonColour == engine::RibbonColour::Standard ? engine::RibbonColour::ColourBlindSafe
                                                                        : engine::RibbonColour::Standard;
      break;
    case kLanguage:
      s.language = s.language == engine::Language::English ? engine::Language::Hindi : engine::Language::English;
      break;
    default: return;
  }
  engine::PlayerInput(engine::Engine::Current()).ChangeSettings(s);
}

void SettingsPanel::Activate(int row) {
  if (page_ == Page::Main) {
    if (row == kControlsPage) {
      page_ = Page::Controls;
      selected_ = 0;
    } else if (row == kClose) {
      Back();
    } else if (row != kMaster && row != kMusic && row != kEffects) {
      Change(row, +1);
    }
    return;
  }
  if (row < kBindingRows) {
    // Only arms the capture. The row to bind is selected_, which equals row here because
    // Navigate() passes it and Click() selects first.
    capturing_ = true;
  } else if (row == kResetRow) {
    controls_ = defaults_;
    ControlsEdited();
  } else {
    Back();
  }
}

void SettingsPanel::Back() {
  capturing_ = false;
  if (page_ == Page::Controls) {
    page_ = Page::Main;
    selected_ = kControlsPage;
    return;
  }
  engine::PlayerInput(engine::Engine::Current()).CloseSettings();
  // The next opening starts from the first row; page_ is already Main on this path.
  selected_ = 0;
}

void SettingsPanel::Navigate(Nav n) {
  // A capture owns the input: moving selected_ now would send the new key to another row.
  if (capturing_) return;
  switch (n) {
    case Nav::Up: Select(selected_ - 1); break;
    case Nav::Down: Select(selected_ + 1); break;
    case Nav::Left: Change(selected_, -1); break;
    case Nav::Right: Change(selected_, +1); break;
    case Nav::Accept: Activate(selected_); break;
    case Nav::Back: Back(); break;
  }
}

// ---------------------------------------------------------------- bindings

void SettingsPanel::ControlsEdited() {
  // Calling an empty std::function throws, so an owner that passed none is simply not told.
  if (controlsChanged_) controlsChanged_(controls_);
}

void SettingsPanel::CaptureKey(int sc) {
  // The row check keeps selected_ inside kBindings, as the last two rows of this page have no
  // entry there.
  if (!capturing_ || page_ != Page::Controls || selected_ >= kBindingRows) return;
  capturing_ = false;
  const BindingDef& b = kBindings[selected_];
  if (b.sign == 2) PutFirst(controls_.pauseKeys, sc);
  else if (b.sign == 0) PutFirst(Named(controls_.buttons, b.name)->keys, sc);
  else {
    AxisBinding* a = Named(controls_.axes, b.name);
    PutFirst(b.sign < 0 ? a->negative : a->positive, sc);
  }
  ControlsEdited();
}

void SettingsPanel::CapturePadButton(int button) {
  if (!capturing_ || page_ != Page::Controls || selected_ >= kBindingRows) return;
  const BindingDef& b = kBindings[selected_];
  if (b.sign != 0 && b.sign != 2) return;  // an axis side takes a stick, not a button
  // Cleared only after the check above, so a button pressed on an axis row leaves the capture
  // waiting. The new button then replaces the whole list, where a new key would keep one old key
  // beside it.
  capturing_ = false;
  (b.sign == 2 ? controls_.pauseGamepad : Named(controls_.buttons, b.name)->gamepad) = {button};
  ControlsEdited();
}

void SettingsPanel::CapturePadAxis(int axis, float value) {
  // The 0.6 threshold ignores a stick that is only slightly off centre, which also sends motion
  // events; the capture goes on until a firm push.
  if (!capturing_ || page_ != Page::Controls || selected_ >= kBindingRows || std::fabs(value) < 0.6f) return;
  const BindingDef& b = kBindings[selected_];
  if (b.sign != -1 && b.sign != 1) return;
  capturing_ = false;
  AxisBinding* a = Named(controls_.axes, b.name);
  // One stick axis serves both sides of the binding, so this changes the opposite row too. Pushing
  // up (negative) for Accelerate sets invert to false != true, thus true, and "Brake and reverse"
  // then shows the same stick pushed down.
  a->gamepadAxis = axis;
  // The way the stick was pushed is the way that drives this row's side.
  a->invert = (value > 0) != (b.sign > 0);
  ControlsEdited();
}

// ---------------------------------------------------------------- input

bool SettingsPanel::HandleEvent(const SDL_Event& e, float w, float h) {
  if (capturing_) {
    switch (e.type) {
      case SDL_KEYDOWN:
        // The key that began the capture may still be held; without this, its repeats would bind
        // Enter to the row at once.
        if (e.key.repeat) return true;
        if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) capturing_ = false;
        else CaptureKey(e.key.keysym.scancode);
        return true;
      case SDL_CONTROLLERBUTTONDOWN: CapturePadButton(e.cbutton.button); return true;
      case SDL_CONTROLLERAXISMOTION: CapturePadAxis(e.caxis.axis, e.caxis.value / 32767.0f); return true;
      case SDL_MOUSEBUTTONDOWN: capturing_ = false; return true;
      default: return false;
    }
  }
  switch (e.type) {
    case SDL_KEYDOWN:
      switch (e.key.keysym.scancode) {
        case SDL_SCANCODE_UP: Navigate(Nav::Up); return true;
        case SDL_SCANCODE_DOWN: Navigate(Nav::Down); return true;
        case SDL_SCANCODE_LEFT: Navigate(Nav::Left); return true;
        case SDL_SCANCODE_RIGHT: Navigate(Nav::Right); return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
        case SDL_SCANCODE_SPACE:
          // Holding an arrow key repeats its step, but a held Enter must not pick again and again,
          // which would flip a choice back and forth.
          if (!e.key.repeat) Navigate(Nav::Accept);
          return true;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_BACKSPACE:
          // Without the repeat check, holding Escape on the bindings page would go back to the
          // main page and then close the panel too.
          if (!e.key.repeat) Navigate(Nav::Back);
          return true;
        default: return false;
      }
    case SDL_CONTROLLERBUTTONDOWN:
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: Navigate(Nav::Up); return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: Navigate(Nav::Down); return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: Navigate(Nav::Left); return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: Navigate(Nav::Right); return true;
        case SDL_CONTROLLER_BUTTON_A: Navigate(Nav::Accept); return true;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START: Navigate(Nav::Back); return true;
        default: return false;
      }
    case SDL_CONTROLLERAXISMOTION: {
      // One push of the stick is one step; it must come back before the next.
      float v = e.caxis.value / 32767.0f;
      // It takes 0.6 to step and 0.3 or less to release: a push to 0.7 steps once, a wobble down
      // to 0.5 changes nothing, and a return to 0.2 clears the direction so that the next push
      // counts. With a single threshold, jitter around it would make many steps.
      int dir = v > 0.6f ? 1 : (v < -0.6f ? -1 : 0);
      if (std::fabs(v) > 0.3f && dir == 0) return false;  // between the two thresholds: no change
      int& last = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? stickX_ : stickY_;
      // Other axes must leave before last is used, since the line above pairs them with stickY_.
      if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) return false;
      if (dir == last) return false;
      last = dir;
      if (dir == 0) return false;
      bool x = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
      Navigate(x ? (dir < 0 ? Nav::Left : Nav::Right) : (dir < 0 ? Nav::Up : Nav::Down));
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) return false;
      Click({float(e.button.x), float(e.button.y)}, w, h);
      return true;
    case SDL_MOUSEBUTTONUP: draggingRow_ = -1; return true;
    case SDL_MOUSEMOTION:
      if (draggingRow_ >= 0 && (e.motion.state & SDL_BUTTON_LMASK)) {
        RowRects r = RectsOf(draggingRow_, w, h);
        // Only the horizontal position counts, so the pointer may stray above or below the bar.
        // std::max keeps the division away from zero in a tiny window.
        SetFraction(draggingRow_, (e.motion.x - r.bar.x0) / std::max(1.0f, r.bar.x1 - r.bar.x0));
      }
      return true;
    default: return false;
  }
}

void SettingsPanel::Click(engine::Vec2 p, float w, float h) {
  if (CloseButton(w, h).Contains(p)) {
    // Back() on the bindings page would only lead to the main page, so the page is set first to
    // make the X close the panel from either.
    page_ = Page::Main;
    Back();
    return;
  }
  std::vector<Row> rows = Rows();
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    RowRects r = RectsOf(i, w, h);
    if (!r.row.Contains(p)) continue;
    // Must come before Activate(), as a capture binds whichever row is selected.
    Select(i);
    if (rows[i].kind == Kind::Slider) {
      if (r.less.Contains(p)) Change(i, -1);
      else if (r.more.Contains(p)) Change(i, +1);
      else if (r.bar.Contains(p)) {
        draggingRow_ = i;
        SetFraction(i, (p.x - r.bar.x0) / std::max(1.0f, r.bar.x1 - r.bar.x0));
      }
    } else if (rows[i].kind == Kind::Choice) {
      // Anywhere on the row but the left arrow steps forward, so the right arrow needs no test of
      // its own.
      Change(i, r.less.Contains(p) ? -1 : +1);
    } else {
      Activate(i);
    }
    return;
  }
}

// ---------------------------------------------------------------- layout and drawing

SettingsPanel::Layout SettingsPanel::LayoutFor(float w, float h) const {
  Layout l;
  // The smaller ratio keeps the whole panel in view whatever the window's shape: 2560 x 1080 gives
  // min(2, 1.5) = 1.5, so the height decides.
  l.k = std::min(w / 1280.0f, h / 720.0f);
  int n = page_ == Page::Main ? kMainRows : kControlsRows;
  // The main page needs 96 + 12 * 44 + 52 = 676 of the 720 units in height; one more row would
  // just fit and two would not.
  float bw = 800 * l.k, bh = (96 + n * 44 + 52) * l.k;
  l.box = {(w - bw) / 2, (h - bh) / 2, (w + bw) / 2, (h + bh) / 2};
  l.rowsTop = l.box.y0 + 88 * l.k;
  l.rowHeight = 44 * l.k;
  return l;
}

SettingsPanel::RowRects SettingsPanel::RectsOf(int row, float w, float h) const {
  Layout l = LayoutFor(w, h);
  RowRects r;
  float y0 = l.rowsTop + row * l.rowHeight;
  // At 1280 x 720 the box spans x 240 to 1040, so a row spans 260 to 1020 and is 40 high, with a
  // gap of 4 below it that belongs to no row.
  r.row = {l.box.x0 + 20 * l.k, y0, l.box.x1 - 20 * l.k, y0 + l.rowHeight - 4 * l.k};
  float vx0 = l.box.x0 + (page_ == Page::Main ? 400 : 300) * l.k, vx1 = r.row.x1 - 10 * l.k;
  float inset = 6 * l.k;
  r.less = {vx0, r.row.y0 + inset, vx0 + 34 * l.k, r.row.y1 - inset};
  r.more = {vx1 - 34 * l.k, r.row.y0 + inset, vx1, r.row.y1 - inset};
  r.bar = {r.less.x1 + 10 * l.k, r.row.y0 + 14 * l.k, r.more.x0 - 10 * l.k, r.row.y1 - 14 * l.k};
  return r;
}

ScreenRect SettingsPanel::CloseButton(float w, float h) const {
  Layout l = LayoutFor(w, h);
  return {l.box.x1 - 62 * l.k, l.box.y0 + 18 * l.k, l.box.x1 - 18 * l.k, l.box.y0 + 62 * l.k};
}

void SettingsPanel::Draw(ImDrawList* dl, UiRenderer& text, float w, float h) {
  Layout l = LayoutFor(w, h);
  const float k = l.k;
  const ImU32 dark = Colour(0.12f, 0.1f, 0.08f), yellow = Colour(0.98f, 0.78f, 0.18f);
  // The game beneath is dimmed and cannot be reached while the panel is open.
  dl->AddRectFilled(ImVec2(0, 0), ImVec2(w, h), Colour(0, 0, 0, 0.72f));
  dl->AddRectFilled(ImVec2(l.box.x0, l.box.y0), ImVec2(l.box.x1, l.box.y1), Colour(0.97f, 0.95f, 0.9f), 14 * k);
  text.DrawLine(dl, page_ == Page::Main ? "Settings" : "Controls", (l.box.x0 + l.box.x1) / 2, l.box.y0 + 24 * k,
                38 * k, dark, 0.5f);
  ScreenRect close = CloseButton(w, h);
  dl->AddRectFilled(ImVec2(close.x0, close.y0), ImVec2(close.x1, close.y1), Colour(0.85f, 0.85f, 0.85f), 8 * k);
  text.DrawLine(dl, "X", (close.x0 + close.x1) / 2, close.y0 + 8 * k, 26 * k, dark, 0.5f, false);

  std::vector<Row> rows = Rows();
  const float px = 22 * k;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const Row& row = rows[i];
    RowRects r = RectsOf(i, w, h);
    bool sel = i == selected_;
    // Rows that do something when picked look like buttons.
    ImU32 fill = sel ? Colour(1, 0.9f, 0.55f) : row.kind == Kind::Action ? Colour(0.9f, 0.87f, 0.8f) : 0;
    if (fill) dl->AddRectFilled(ImVec2(r.row.x0, r.row.y0), ImVec2(r.row.x1, r.row.y1), fill, 8 * k);
    float ty = (r.row.y0 + r.row.y1 - px) / 2;
    text.DrawLine(dl, row.label, r.row.x0 + 16 * k, ty, px, dark);
    if (row.kind == Kind::Action) text.DrawLine(dl, ">", r.row.x1 - 20 * k, ty, px, dark, 1, false);
    if (row.kind == Kind::Slider || row.kind == Kind::Choice) {
      for (const ScreenRect* a : {&r.less, &r.more}) {
        dl->AddRectFilled(ImVec2(a->x0, a->y0), ImVec2(a->x1, a->y1), yellow, 6 * k);
        text.DrawLine(dl, a == &r.less ? "<" : ">", (a->x0 + a->x1) / 2, (a->y0 + a->y1 - px) / 2, px, dark, 0.5f,
                      false);
      }
    }
    if (row.kind == Kind::Slider) {
      float split = r.bar.x0 + (r.bar.x1 - r.bar.x0 - 70 * k) * row.fraction;
      dl->AddRectFilled(ImVec2(r.bar.x0, r.bar.y0), ImVec2(r.bar.x1 - 70 * k, r.bar.y1), Colour(0.3f, 0.3f, 0.3f, 0.4f),
                        4 * k);
      dl->AddRectFilled(ImVec2(r.bar.x0, r.bar.y0), ImVec2(split, r.bar.y1), Colour(0.95f, 0.6f, 0.1f), 4 * k);
      text.DrawLine(dl, row.value, r.bar.x1, ty, px, dark, 1, false);
    } else if (row.kind == Kind::Choice) {
      text.DrawLine(dl, row.value, (r.less.x1 + r.more.x0) / 2, ty, px, dark, 0.5f, row.translateValue);
    } else if (row.kind == Kind::Binding) {
      bool waiting = capturing_ && sel;
      // The prompt is a phrase of the panel's own and is passed as translatable, whereas key and
      // button names are drawn as they are.
      text.DrawLine(dl, row.value, r.less.x0, ty, px, waiting ? Colour(0.8f, 0.3f, 0.05f) : dark, 0, waiting);
    }
  }
  const char* help = capturing_ ? "Escape keeps the binding as it was"
                                : "Arrows or stick: choose and change. Enter or A: pick. Escape or B: back.";
  text.DrawLine(dl, help, (l.box.x0 + l.box.x1) / 2, l.box.y1 - 40 * k, 17 * k, Colour(0.35f, 0.3f, 0.25f), 0.5f);
}

}  // namespace desktop
