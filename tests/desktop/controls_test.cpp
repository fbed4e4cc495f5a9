/*
 * Checks how the player's controls file is read, from JSON text to axes, buttons and pause keys,
 * and what happens when it is faulty. The first tests call Parse directly, which gives back either
 * the controls or an error text. The later ones call Load, which picks between the player's file
 * and the shipped defaults, and copies the defaults over when the player has none.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/controls.h"
#include "support/engine_fixture.h"

using desktop::Controls;

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Controls, ShippedFile_Parses_WithEveryNamedControl) {
  std::string error;
  auto c = Controls::Parse(Slurp(std::string(RICKSHAW_ASSETS_DIR) + "/config/controls.json"), &error);
  // Has to stop the test on failure, since `c` is dereferenced from here on.
  ASSERT_TRUE(c) << error;
  std::vector<std::string> axes, buttons;
  for (auto& a : c->axes) axes.push_back(a.name);
  for (auto& b : c->buttons) buttons.push_back(b.name);
  // The order counts as well as the names: the checks below reach the axes by index.
  EXPECT_EQ(axes, (std::vector<std::string>{"Horizontal", "Vertical", "Mouse X", "Mouse Y"}));
  EXPECT_EQ(buttons, (std::vector<std::string>{"Jump", "Run", "Handbrake", "Horn"}));
  EXPECT_EQ(c->pauseKeys.front(), SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(c->axes[0].negative, (std::vector<int>{SDL_SCANCODE_LEFT, SDL_SCANCODE_A}));
  EXPECT_EQ(c->axes[1].gamepadAxis, SDL_CONTROLLER_AXIS_LEFTY);
  // SDL reports a stick pushed up as negative, so the vertical axis is inverted to make up mean
  // forward.
  EXPECT_TRUE(c->axes[1].invert);
  EXPECT_EQ(c->axes[2].mouse, 0);
}

// One faulty file. `name` becomes part of the test's name, so it may hold only characters that
// GoogleTest accepts there.
struct BadFile {
  const char* name;
  const char* json;
  const char* message;  // part of the error the player reads
};

class ControlsBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(ControlsBadFile, IsRejected_SayingWhy) {
  std::string error;
  EXPECT_FALSE(Controls::Parse(GetParam().json, &error));
  // Looks for a part of the message, so the wording around it may change without breaking the
  // case.
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << "error was: " << error;
}

// Each file has a single fault, so the message can only come from that one check. The first fails
// as JSON; the second is valid JSON of the wrong shape. Errors name the control where they can,
// and fall back on its position, as in axes[0], when the name itself is missing.
INSTANTIATE_TEST_SUITE_P(
    Desktop, ControlsBadFile,
    ::testing::Values(
        BadFile{"NotJson", "{ axes: ", "parse error"},
        BadFile{"NotAnObject", "[1, 2]", "must hold an object"},
        BadFile{"UnknownKey", R"({"axes": [{"name": "Horizontal", "negative": ["Lefft"]}]})",
                "axis \"Horizontal\": unknown key \"Lefft\""},
        BadFile{"KeysNotAList", R"({"buttons": [{"name": "Jump", "keys": "Space"}]})", "must be a list of key names"},
        BadFile{"UnknownPadButton", R"({"buttons": [{"name": "Jump", "gamepad": ["z"]}]})",
                "unknown gamepad button \"z\""},
        BadFile{"UnknownPadAxis", R"({"axes": [{"name": "Vertical", "gamepadAxis": "stick"}]})",
                "unknown gamepad axis \"stick\""},
        BadFile{"NamelessAxis", R"({"axes": [{"negative": ["A"]}]})", "axes[0] has no name"},
        BadFile{"BadMouse", R"({"axes": [{"name": "Mouse X", "mouse": "z"}]})", "mouse must be \"x\" or \"y\""},
        BadFile{"DeadZoneTooLarge", R"({"gamepadDeadZone": 1.5})", "gamepadDeadZone must be"},
        BadFile{"SensitivityNotNumber", R"({"mouseSensitivity": "fast"})", "mouseSensitivity must be a number"}),
    [](const auto& info) { return std::string(info.param.name); });

class ControlsFile : public testing_support::EngineTest {};

TEST_F(ControlsFile, FirstRun_CopiesTheDefaultsForThePlayerToEdit) {
  std::string data = dir + "/data";
  // The test puts no controls file in `data`, so Load has to write the copy there itself.
  Controls c = Controls::Load(data, RICKSHAW_ASSETS_DIR);
  EXPECT_EQ(c.axes.size(), 4u);
  EXPECT_EQ(Slurp(data + "/controls.json"), Slurp(std::string(RICKSHAW_ASSETS_DIR) + "/config/controls.json"));
}

TEST_F(ControlsFile, PlayersFile_IsUsed) {
  std::string data = dir + "/data";
  WriteFile("data/controls.json", R"({"buttons": [{"name": "Horn", "keys": ["K"]}]})");
  Controls c = Controls::Load(data, RICKSHAW_ASSETS_DIR);
  // One button, not the four of the shipped file: the player's file replaces the defaults and is
  // not merged with them.
  ASSERT_EQ(c.buttons.size(), 1u);
  EXPECT_EQ(c.buttons[0].keys, (std::vector<int>{SDL_SCANCODE_K}));
}

TEST_F(ControlsFile, BrokenPlayersFile_KeepsTheFile_UsesDefaults_AndSaysSo) {
  std::string data = dir + "/data";
  // Valid JSON with one unknown key name. That is enough to set the whole file aside, hence four
  // buttons below and not one.
  std::string broken = R"({"buttons": [{"name": "Horn", "keys": ["Kay"]}]})";
  WriteFile("data/controls.json", broken);
  Controls c = Controls::Load(data, RICKSHAW_ASSETS_DIR);
  EXPECT_EQ(c.buttons.size(), 4u) << "the defaults should be in use";
  EXPECT_EQ(Slurp(data + "/controls.json"), broken) << "the player's file must not be overwritten";
  // The three parts must stand in the same log entry; spread over several entries they would not
  // count.
  bool said = false;
  for (const auto& e : log->entries())
    said = said || (e.text.find("controls.json") != std::string::npos &&
                    e.text.find("unknown key \"Kay\"") != std::string::npos &&
                    e.text.find("using the default controls") != std::string::npos);
  EXPECT_TRUE(said) << "the log should name the file, the fault and the fallback";
}

}  // namespace
