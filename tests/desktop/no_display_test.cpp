#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/engine_fixture.h"
#include "support/run_command.h"

namespace {

// The bare desktop game as a person starts it from a terminal, with the
// environment given and nothing else of the test's.
class DesktopWithout : public testing_support::EngineTest {
 protected:
  int Run(const std::string& env, const std::string& args) {
    return testing_support::RunCaptured("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SDL_AUDIODRIVER " + env +
                                            " ASAN_OPTIONS=detect_leaks=0 timeout 120 '" + std::string(RICKSHAW_BINARY) +
                                            "' --data-dir '" + dir + "/data' " + args,
                                        dir + "/out.txt", out);
  }
  std::string out;
};

TEST_F(DesktopWithout, ADisplay_SaysSoAndRunsHeadless) {
  ASSERT_EQ(Run("", "--seconds 0.2"), 0) << out;
  EXPECT_EQ(out.rfind("No display found (neither DISPLAY nor WAYLAND_DISPLAY is set): running the game headless.\n", 0), 0u)
      << out;
  EXPECT_NE(out.find("Loaded scene Splash at 0.00 s"), std::string::npos) << "the game itself ran: " << out;
  EXPECT_EQ(out.find("OpenGL"), std::string::npos) << "no invisible window was opened: " << out;
  EXPECT_EQ(out.find("XDG_RUNTIME_DIR"), std::string::npos) << out;
}

TEST_F(DesktopWithout, ADisplay_AScreenshotIsStillDrawn) {
  std::string png = dir + "/shot.png";
  ASSERT_EQ(Run("", "--scene MainMenu --seconds 0.1 --screenshot '" + png + "'"), 0) << out;
  std::ifstream f(png);
  EXPECT_TRUE(f.good()) << out;
  EXPECT_EQ(out.find("XDG_RUNTIME_DIR"), std::string::npos) << out;
}

// Whatever the machine's sound (a card, a server or nothing), what reaches
// the console is the game's: at most one line about audio, none from ALSA.
TEST_F(DesktopWithout, ASoundCard_OneClearLineAtMost) {
  ASSERT_EQ(Run("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa", "--scene MainMenu --seconds 0.1"), 0) << out;
  EXPECT_EQ(out.find("ALSA lib"), std::string::npos) << out;
  size_t audioLines = 0;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.find("audio") != std::string::npos || line.find("ALSA") != std::string::npos) ++audioLines;
  EXPECT_LE(audioLines, 1u) << out;
}

}  // namespace
