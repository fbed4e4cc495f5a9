// The settings panel as a player works it: opened from the main menu and
// the pause panel, driven by mouse, keyboard and gamepad, its changes in
// force at once and there again when the game starts next time.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "desktop/controls.h"
#include "desktop/settings_panel.h"
#include "desktop/ui_renderer.h"
#include "desktop_fixture.h"
#include "platform/input/virtual_input.h"
#include "platform/persist/prefs_store.h"
#include "platform/settings/settings_store.h"
#include "platform/ui/text.h"

using desktop::SettingsPanel;
using testing_support::DesktopTest;

namespace {

// Rows of the first page, in order.
enum { kMaster, kMusic, kEffects, kUnit, kDisplay, kWindowSize, kShadows, kRenderScale, kRibbon, kLanguage, kControls };

// Sends SDL events to the real frontend and reads the result from the engine's settings, the
// panel's own state or the saved files. Tap runs a frame after its key, while Pad and Stick only
// deliver events, so tests that use those see what the panel does on the event itself.
class SettingsPanelTest : public DesktopTest {
 protected:
  void SetUp() override {
    // Set ahead of the base SetUp, so that it is in place when the engine starts; the tests that
    // reopen the game need what the first run saved.
    persistent = true;
    DesktopTest::SetUp();
    eng->scenes().LoadNow("MainMenu");
    Frames(2);
  }
  // Stands in for quitting and starting again. The frontend was built on *eng, so it goes before
  // the engine is restarted and a new one is built on the new engine. References taken earlier
  // from Now or Panel must not be used afterwards.
  void ReopenGame() {
    front.reset();
    Restart();
    front = std::make_unique<desktop::Frontend>(*eng);
    std::string error;
    ASSERT_TRUE(front->Open(desktop::FrontendConfig{}, &error)) << error;
    eng->scenes().LoadNow("MainMenu");
    Frames(1);
  }
  // Gives a reference to the live values, not a snapshot; a test that compares across a restart
  // has to copy them first.
  const engine::Settings& Now() { return eng->settings().values(); }
  bool CityIn() {
    for (engine::Scene* sc : eng->scenes().loadedScenes())
      if (sc->name() == "City") return true;
    return false;
  }
  SettingsPanel& Panel() { return front->settingsPanel(); }
  void Tap(SDL_Scancode sc) {
    Key(sc, true);
    Key(sc, false);
    Frames(1);
  }
  void Pad(SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = static_cast<uint8_t>(b);
    front->HandleEvent(e);
    e.type = SDL_CONTROLLERBUTTONUP;
    front->HandleEvent(e);
  }
  void Stick(SDL_GameControllerAxis axis, float v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<uint8_t>(axis);
    // Maps -1..1 to -32767..32767, which fits the 16-bit field at both ends; 0.9 becomes 29490.
    e.caxis.value = static_cast<int16_t>(v * 32767);
    front->HandleEvent(e);
  }
  void ClickAt(const desktop::ScreenRect& r) { Click((r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2); }
  desktop::SettingsPanel::RowRects RowAt(int row) {
    return Panel().RectsOf(row, float(front->windowWidth()), float(front->windowHeight()));
  }
  // Presses only Down, so reaching a row further up, as from kUnit to kMaster, relies on the
  // selection wrapping from the last row to the first. The row must be one the current page can
  // select, or the loop does not end.
  void GoTo(int row) {
    while (Panel().selected() != row) Tap(SDL_SCANCODE_DOWN);
  }
  // A file that cannot be opened reads as an empty string, which the callers then report as a
  // failed check.
  std::string DataFile(const std::string& name) {
    std::ifstream in(dir + "/data/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
};

TEST_F(SettingsPanelTest, MainMenuButton_OpensIt_AndItTakesTheClicksBeneath) {
  ClickOn("Canvas/SettingsButton");
  ASSERT_TRUE(eng->settings().panelOpen()) << "the main menu's Settings button should open the panel";
  ClickOn("Canvas/PlayButton");  // under the panel
  // Gives a click that slipped through a few frames to bring up the loading panel, whose absence
  // is checked next.
  Frames(3);
  EXPECT_TRUE(Find("Canvas/LoadingPanel") == nullptr || !Find("Canvas/LoadingPanel")->activeSelf())
      << "a click on the open panel reached the Play button under it";
  EXPECT_TRUE(eng->settings().panelOpen());
}

TEST_F(SettingsPanelTest, Keyboard_ChoosesChangesAndCloses) {
  ClickOn("Canvas/SettingsButton");
  GoTo(kUnit);
  Tap(SDL_SCANCODE_RIGHT);
  EXPECT_EQ(Now().speedUnit, engine::SpeedUnit::MPH);
  GoTo(kMaster);
  // Each Left takes 0.1 off a volume, so two bring the master from 1 to 0.8.
  Tap(SDL_SCANCODE_LEFT);
  Tap(SDL_SCANCODE_LEFT);
  EXPECT_FLOAT_EQ(Now().audio.master, 0.8f);
  GoTo(kShadows);
  Tap(SDL_SCANCODE_RETURN);  // a choice cycles on Enter
  EXPECT_FALSE(Now().graphics.shadows);
  Tap(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(eng->settings().panelOpen());
  // One more frame with the panel closed, so that an arrow press held back until now would show up
  // on the axis.
  Frames(1);
  EXPECT_EQ(eng->input().GetAxisRaw("Horizontal"), 0) << "arrows on the panel must not reach the game";
}

TEST_F(SettingsPanelTest, Mouse_ArrowsBarAndClose) {
  ClickOn("Canvas/SettingsButton");
  ClickAt(RowAt(kMusic).less);
  EXPECT_FLOAT_EQ(Now().audio.music, 0.9f);
  desktop::ScreenRect bar = RowAt(kEffects).bar;
  // A bar from x 100 to 300 would be clicked at 150. The check allows 0.05 either way, so a volume
  // that settles on 0.2 or 0.3 is close enough.
  Click(bar.x0 + (bar.x1 - bar.x0) * 0.25f, (bar.y0 + bar.y1) / 2);
  EXPECT_NEAR(Now().audio.effects, 0.25f, 0.05f) << "a click a quarter along the bar should set a quarter";
  ClickAt(RowAt(kRenderScale).less);
  EXPECT_FLOAT_EQ(Now().graphics.renderScale, 0.75f);
  ClickAt(RowAt(kRibbon).row);
  EXPECT_EQ(Now().ribbonColour, engine::RibbonColour::ColourBlindSafe);
  ClickAt(Panel().CloseButton(float(front->windowWidth()), float(front->windowHeight())));
  EXPECT_FALSE(eng->settings().panelOpen());
}

TEST_F(SettingsPanelTest, Gamepad_DpadStickAndButtons) {
  eng->settings().OpenPanel();
  // The panel opens on its first row, so two presses lead from kMaster (0) to kEffects (2).
  Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(Panel().selected(), kEffects);
  Stick(SDL_CONTROLLER_AXIS_LEFTY, 0.9f);  // one push is one step, however long it is held
  Stick(SDL_CONTROLLER_AXIS_LEFTY, 1.0f);
  // Back to the centre ends the push, so the three events move the selection by one row, from
  // kEffects to kUnit.
  Stick(SDL_CONTROLLER_AXIS_LEFTY, 0.0f);
  EXPECT_EQ(Panel().selected(), kUnit);
  Pad(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(Now().speedUnit, engine::SpeedUnit::MPH);
  Stick(SDL_CONTROLLER_AXIS_LEFTX, -0.9f);
  EXPECT_EQ(Now().speedUnit, engine::SpeedUnit::KMH);
  Pad(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(eng->settings().panelOpen());
}

TEST_F(SettingsPanelTest, KeyBinding_EditedInTheGame_DrivesItAndIsSaved) {
  eng->settings().OpenPanel();
  GoTo(kControls);
  Tap(SDL_SCANCODE_RETURN);
  ASSERT_EQ(Panel().page(), SettingsPanel::Page::Controls);
  // The bindings page: the horn is its sixth row.
  const int horn = 5;
  while (Panel().selected() != horn) Tap(SDL_SCANCODE_DOWN);
  Tap(SDL_SCANCODE_RETURN);
  ASSERT_TRUE(Panel().capturing());
  Tap(SDL_SCANCODE_J);
  EXPECT_FALSE(Panel().capturing());
  std::string error;
  // Reads the file back through the parser, so the test covers both that the binding was written
  // and that it can be loaded. The new key must come first in the horn's list.
  auto saved = desktop::Controls::Parse(DataFile("controls.json"), &error);
  ASSERT_TRUE(saved) << error << "\n" << DataFile("controls.json");
  bool found = false;
  for (const auto& b : saved->buttons)
    if (b.name == "Horn") found = !b.keys.empty() && b.keys[0] == SDL_SCANCODE_J;
  EXPECT_TRUE(found) << DataFile("controls.json");
  Tap(SDL_SCANCODE_ESCAPE);  // back to the first page
  Tap(SDL_SCANCODE_ESCAPE);  // closed
  ASSERT_FALSE(eng->settings().panelOpen());
  Key(SDL_SCANCODE_J, true);
  Frames(1);
  EXPECT_TRUE(eng->input().GetButton("Horn")) << "the new key should sound the horn at once";
  // Let go before the restart, so that the second check can only pass on a fresh press read
  // through the saved binding.
  Key(SDL_SCANCODE_J, false);
  Frames(1);
  ReopenGame();
  Key(SDL_SCANCODE_J, true);
  Frames(1);
  EXPECT_TRUE(eng->input().GetButton("Horn")) << "the binding should be there when the game starts again";
}

TEST_F(SettingsPanelTest, StickBinding_TakesTheWayItWasPushed) {
  eng->settings().OpenPanel();
  GoTo(kControls);
  Tap(SDL_SCANCODE_RETURN);
  Tap(SDL_SCANCODE_RETURN);  // the first row: steer left
  ASSERT_TRUE(Panel().capturing());
  // Right is the positive end of the stick and steering left the negative end of Horizontal, so
  // the binding has to be inverted to make this push steer left.
  Stick(SDL_CONTROLLER_AXIS_RIGHTX, 0.9f);  // pushed right for "steer left"
  ASSERT_FALSE(Panel().capturing());
  const desktop::AxisBinding* h = nullptr;
  for (const auto& a : Panel().controls().axes)
    if (a.name == "Horizontal") h = &a;
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->gamepadAxis, SDL_CONTROLLER_AXIS_RIGHTX);
  EXPECT_TRUE(h->invert) << "pushing right should steer left";
  // The first row is still selected, so this starts a second capture on the binding just made.
  Tap(SDL_SCANCODE_RETURN);
  Tap(SDL_SCANCODE_ESCAPE);  // cancels the capture, keeps the binding
  EXPECT_FALSE(Panel().capturing());
  EXPECT_TRUE(eng->settings().panelOpen()) << "Escape while waiting for a key only cancels the wait";
  for (const auto& a : Panel().controls().axes)
    if (a.name == "Horizontal") {
      EXPECT_EQ(a.gamepadAxis, SDL_CONTROLLER_AXIS_RIGHTX);
    }
}

TEST_F(SettingsPanelTest, EverySetting_SurvivesARestartOfTheGame) {
  eng->settings().OpenPanel();
  // Each row by the keyboard: where, and how many steps left (-) or right (+).
  const std::pair<int, int> steps[] = {{kMaster, -1}, {kMusic, -2},   {kEffects, -3},     {kUnit, 1},
                                       {kWindowSize, -1}, {kShadows, 1}, {kRenderScale, -2}, {kRibbon, 1},
                                       {kLanguage, 1}};
  // The rows are listed from top to bottom, so GoTo only moves down. Starting from the defaults,
  // two steps left take the render scale from 1 over 0.75 to 0.5, and one step right turns the
  // shadows off, since that choice cycles.
  for (auto [row, n] : steps) {
    GoTo(row);
    for (int i = 0; i < std::abs(n); ++i) Tap(n < 0 ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT);
  }
  // A copy, because the engine these values live in is gone after ReopenGame.
  engine::Settings chosen = Now();
  EXPECT_EQ(front->windowWidth(), 1024) << "the window takes the chosen size at once";
  Tap(SDL_SCANCODE_ESCAPE);
  ReopenGame();
  const engine::Settings& back = Now();
  EXPECT_FLOAT_EQ(back.audio.master, 0.9f);
  EXPECT_FLOAT_EQ(back.audio.music, 0.8f);
  EXPECT_FLOAT_EQ(back.audio.effects, 0.7f);
  EXPECT_EQ(back.speedUnit, engine::SpeedUnit::MPH);
  EXPECT_EQ(back.windowWidth, 1024);
  EXPECT_EQ(back.windowHeight, 768);
  EXPECT_FALSE(back.graphics.shadows);
  EXPECT_FLOAT_EQ(back.graphics.renderScale, 0.5f);
  EXPECT_EQ(back.ribbonColour, engine::RibbonColour::ColourBlindSafe);
  EXPECT_EQ(back.language, engine::Language::Hindi);
  // Compares the settings as a whole, beyond the fields checked one by one above.
  EXPECT_TRUE(back == chosen);
  EXPECT_FALSE(eng->prefs().HasKey("language")) << "settings must stay out of the game's preferences";
  // The menu reads in Hindi now.
  EXPECT_EQ(front->ui().Shown("Play"), "\u0916\u0947\u0932\u0947\u0902");
}

TEST_F(SettingsPanelTest, PausePanelButton_OpensIt_OverThePausedLevel) {
  // Stored before the level loads, so that the value is there from its first frame.
  eng->prefs().SetInt("Tutorial", 1);
  eng->scenes().LoadNow("Gameplay");
  // The loading panel covers the HUD until the city is in.
  ASSERT_LT(StepUntil(600, [&] { return CityIn() && !Find("HUD/Loading")->activeSelf(); }), 600);
  // Shows the pause panel directly instead of pausing through input, so the test depends only on
  // the panel's Settings button and on what closing the settings does.
  Find("HUD/PausePanel")->SetActive(true);
  Frames(1);
  ClickOn("HUD/PausePanel/Settings");
  ASSERT_TRUE(eng->settings().panelOpen());
  // The pause panel is open beneath, so this one key press must close the settings and go no
  // further.
  Tap(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(eng->settings().panelOpen());
  EXPECT_TRUE(Find("HUD/PausePanel")->activeSelf()) << "closing the settings should leave the game paused";
}

}  // namespace
