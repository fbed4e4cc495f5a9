/*
 * Runs the built game as a child process through the shell and judges it by its exit code and the
 * PNG it leaves. Run starts it with offscreen video and a dummy sound driver and sends its output
 * to out.txt. Colours then decodes the picture and counts its distinct colours, so that a blank
 * frame does not pass for a drawn one.
 */
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "support/engine_fixture.h"

namespace {

// `rickshaw --screenshot` as a person runs it, offscreen.
class ScreenshotCommand : public testing_support::EngineTest {
 protected:
  // The arguments reach the shell as they are, so callers put their own quotes around paths.
  int Run(const std::string& args) {
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 '" +
                      std::string(RICKSHAW_BINARY) + "' --data-dir '" + dir + "/data' " + args + " > '" + dir +
                      "/out.txt' 2>&1";
    int rc = std::system(cmd.c_str());
    // system returns a wait status, from which the exit code has to be unpacked; -1 stands for a
    // process that did not exit normally.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  // Distinct colours of the PNG, 0 when it cannot be read.
  size_t Colours(const std::string& png, int* w = nullptr, int* h = nullptr) {
    int width = 0, height = 0, n = 0;
    // Asking for 3 channels fixes the stride at three bytes per pixel whatever the file holds; n
    // only receives the file's own channel count.
    unsigned char* px = stbi_load(png.c_str(), &width, &height, &n, 3);
    if (!px) return 0;
    std::set<uint32_t> seen;
    // Packs a pixel into one number, so (1, 2, 3) becomes 0x010203, and the set drops repeats.
    for (int i = 0; i < width * height; ++i) seen.insert(px[3 * i] << 16 | px[3 * i + 1] << 8 | px[3 * i + 2]);
    stbi_image_free(px);
    if (w) *w = width;
    if (h) *h = height;
    return seen.size();
  }
  std::string fixtures = std::string(RICKSHAW_TESTS_DIR) + "/desktop/fixtures";
};

TEST_F(ScreenshotCommand, MainMenu_WritesAPicture) {
  std::string png = dir + "/menu.png";
  ASSERT_EQ(Run("--scene MainMenu --seconds 0.5 --screenshot '" + png + "'"), 0);
  int w = 0, h = 0;
  EXPECT_GT(Colours(png, &w, &h), 8u);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
}

TEST_F(ScreenshotCommand, FromTheSplash_ByDefault) {
  std::string png = dir + "/splash.png";
  ASSERT_EQ(Run("--seconds 0.2 --screenshot '" + png + "'"), 0);
  EXPECT_TRUE(std::filesystem::exists(png));
}

TEST_F(ScreenshotCommand, AfterAScript_ExitsWithTheScriptsResult) {
  std::string png = dir + "/horn.png";
  ASSERT_EQ(Run("--script '" + fixtures + "/horn.scn' --screenshot '" + png + "'"), 0);
  EXPECT_GT(Colours(png), 200u);
}

TEST_F(ScreenshotCommand, WhileDriving_TheScriptedDriveHolds) {
  std::string png = dir + "/drive.png";
  ASSERT_EQ(Run("--script '" + fixtures + "/drive.scn' --screenshot '" + png + "'"), 0)
      << "the rickshaw did not reach its speed under the desktop frontend";
  EXPECT_GT(Colours(png), 200u);
}

TEST_F(ScreenshotCommand, FailingScript_FailsTheRun) {
  // Nothing in this script sounds the horn, so its expect line cannot be met.
  std::string script = WriteFile("fail.scn", "load " + fixtures + "/test_city.json\nstep 1\nexpect text HUD/HornStatus \"Horn!\"\n");
  EXPECT_EQ(Run("--script '" + script + "' --screenshot '" + dir + "/x.png'"), 1);
}

TEST_F(ScreenshotCommand, UnwritablePath_Fails) {
  EXPECT_EQ(Run("--scene MainMenu --seconds 0.1 --screenshot '" + dir + "/no/such/folder/x.png'"), 1);
}

}  // namespace
