// The 3D pass drawn offscreen and compared with a committed picture: models
// by node and whole, a repainted material slot, a textured skinned figure in
// a known pose, the sun's shadows, the sky, an emissive lamp. The fixture
// uses the test models (tests/platform/fixtures/models), not the game's art,
// so it changes only when the renderer does.
//
// After a deliberate change to how things look, regenerate the picture and
// look at it before committing it:
//   RICKSHAW_UPDATE_GOLDEN=1 build/test/tests/rickshaw_desktop_tests --gtest_filter='Golden*'

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop_fixture.h"

using testing_support::DesktopTest;
using testing_support::Shot;

namespace {

const std::string kFixtures = std::string(RICKSHAW_TESTS_DIR) + "/desktop/fixtures";
const std::string kGolden = kFixtures + "/golden/models_scene.png";

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Substitute(std::string s, const std::string& key, const std::string& value) {
  for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + value.size()))
    s.replace(at, key.size(), value);
  return s;
}

class Golden : public DesktopTest {
 protected:
  Shot Render() {
    std::string models = std::string(RICKSHAW_TESTS_DIR) + "/platform/fixtures/models";
    WriteFile("rig.animator.json", Substitute(Read(kFixtures + "/rig.animator.json"), "@MODELS@", models));
    std::string scene = Substitute(Read(kFixtures + "/models_scene.json"), "@MODELS@", models);
    LoadJson(Substitute(scene, "@DIR@", dir));
    dt = 0.05;
    Frames(12);  // the figure's clip at 0.6 s: bent part way, not held at its end
    return Capture();
  }
};

TEST_F(Golden, ModelsScene_MatchesTheCommittedPicture) {
  Shot s = Render();
  if (std::getenv("RICKSHAW_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(std::filesystem::path(kGolden).parent_path());
    ASSERT_TRUE(stbi_write_png(kGolden.c_str(), s.width, s.height, 4, s.rgba.data(), s.width * 4));
    GTEST_SKIP() << "wrote " << kGolden;
  }
  int w = 0, h = 0, n = 0;
  unsigned char* want = stbi_load(kGolden.c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(want) << "no golden picture at " << kGolden << " (see the top of this file)";
  ASSERT_EQ(w, s.width);
  ASSERT_EQ(h, s.height);
  // Tolerant of rounding between CPUs and drivers, not of a missing shadow, mesh or texture.
  double sum = 0;
  size_t off = 0;
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      int d = std::abs(int(want[i * 4 + size_t(c)]) - int(s.rgba[i * 4 + size_t(c)]));
      sum += d;
      worst = std::max(worst, d);
    }
    off += worst > 48;
  }
  stbi_image_free(want);
  double mean = sum / (double(w) * h * 3);
  double share = double(off) / (double(w) * h);
  if (mean > 1.5 || share > 0.004) {
    std::string actual = (std::filesystem::temp_directory_path() / "models_scene.actual.png").string();
    stbi_write_png(actual.c_str(), s.width, s.height, 4, s.rgba.data(), s.width * 4);
    ADD_FAILURE() << "the picture differs from " << kGolden << ": mean difference " << mean << ", " << share * 100
                  << "% of pixels far off; this run's picture is " << actual;
  }
}

}  // namespace
