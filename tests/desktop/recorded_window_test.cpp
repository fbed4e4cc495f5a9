#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/run_command.h"
#include "support/temp_dir.h"

namespace {

// A run recorded in the window (its clicks, axes, focus and the real frame
// deltas of a window) plays back headless to the same log.
TEST(RecordedInTheWindow, ReplaysHeadlessToTheSameLog) {
  testing_support::TempDir tmp;
  const std::string game = "ASAN_OPTIONS=detect_leaks=0 timeout 300 '" + std::string(RICKSHAW_BINARY) + "' ";
  std::string recorded, replayed;
  // The coded player gives up when the seconds run out: exit 1, as it should.
  int rc = testing_support::RunCaptured("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + game +
                                            "--autoplay --offline --scene MainMenu --seconds 5 --data-dir '" +
                                            tmp.File("data") + "' --record '" + tmp.File("window.rkr") + "'",
                                        tmp.File("window.txt"), recorded);
  ASSERT_EQ(rc, 1) << recorded;
  ASSERT_NE(recorded.find("OpenGL"), std::string::npos) << "not played in a window:\n" << recorded;
  ASSERT_NE(recorded.find("press Canvas/PlayButton"), std::string::npos) << recorded;

  ASSERT_EQ(testing_support::RunCaptured(game + "--headless --replay '" + tmp.File("window.rkr") + "'",
                                         tmp.File("headless.txt"), replayed),
            0)
      << replayed;
  // The window's and the coded player's own lines are not the game's.
  std::string game_log = std::regex_replace(recorded, std::regex("(autoplay: |OpenGL |Showed |Screenshot )[^\n]*\n"), "");
  EXPECT_NE(game_log.find("Loaded scene LevelSelection"), std::string::npos) << game_log;
  EXPECT_EQ(std::regex_replace(replayed, std::regex("replay: [^\n]*\n"), ""), game_log);
}

}  // namespace
