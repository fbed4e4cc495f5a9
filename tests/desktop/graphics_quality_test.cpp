// The player's graphics settings reach the 3D view: no shadows, and a lower
// render scale that still fills the window (stretched) under a sharp UI.

#include <gtest/gtest.h>

#include "desktop/scene_renderer.h"
#include "desktop_fixture.h"
#include "platform/settings/settings_store.h"

using testing_support::DesktopTest;
using testing_support::Shot;

namespace {

class GraphicsQualityTest : public DesktopTest {
 protected:
  Shot CityWith(bool shadows, float renderScale) {
    engine::Settings s = eng->settings().values();
    s.graphics.shadows = shadows;
    s.graphics.renderScale = renderScale;
    eng->settings().Set(s);
    Frames(2);
    return Capture();
  }
  static double Brightness(const Shot& s) {
    double sum = 0;
    for (size_t i = 0; i + 3 < s.rgba.size(); i += 4) sum += s.rgba[i] + s.rgba[i + 1] + s.rgba[i + 2];
    return sum;
  }
};

TEST_F(GraphicsQualityTest, ShadowsOff_LightsWhatTheSunShadowed) {
  eng->scenes().LoadNow(TestCity());
  Frames(3);
  Shot on = CityWith(true, 1);
  EXPECT_TRUE(front->sceneRenderer().shadows());
  Shot off = CityWith(false, 1);
  EXPECT_FALSE(front->sceneRenderer().shadows());
  EXPECT_GT(Brightness(off), Brightness(on) * 1.005) << "turning shadows off left the shadows drawn";
}

TEST_F(GraphicsQualityTest, HalfRenderScale_DrawsSmaller_AndStillFillsTheWindow) {
  eng->scenes().LoadNow(TestCity());
  Frames(3);
  Shot full = CityWith(true, 1);
  Shot half = CityWith(true, 0.5f);
  EXPECT_EQ(front->sceneRenderer().sceneWidth(), 640);
  EXPECT_EQ(front->sceneRenderer().sceneHeight(), 360);
  ASSERT_EQ(half.width, full.width);
  ASSERT_EQ(half.height, full.height);
  // The stretched scene reaches every corner: sky at the top, the city below.
  for (auto [x, y] : {std::pair{20, 20}, {1260, 20}, {640, 120}}) {
    const uint8_t* sky = half.At(x, y);
    const uint8_t* was = full.At(x, y);
    EXPECT_NEAR(sky[2], was[2], 24) << "no sky at " << x << "," << y << ": the small target was not stretched";
  }
  EXPECT_GT(half.DistinctColours(), 200u) << "the scene is missing at half scale";
  // Back to full: the window's own framebuffer again.
  CityWith(true, 1);
  EXPECT_EQ(front->sceneRenderer().sceneWidth(), 1280);
}

}  // namespace
