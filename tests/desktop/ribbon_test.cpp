// The guidance ribbon as the chase camera sees it: it starts ahead of the
// rickshaw, never beside its wheels, and takes the colour-blind-safe colour
// when the player asks for it.

#include <gtest/gtest.h>

#include "desktop_fixture.h"
#include "platform/settings/settings_store.h"

using testing_support::DesktopTest;
using testing_support::Shot;

namespace {

// A rickshaw-sized vehicle on the ground, the route ribbon starting under
// it as the guidance route does, and the stretch of road alongside the
// vehicle (front bumper to rear) as an object that can be shown to find
// where it is on the screen.
const char* kScene = R"({"scene": "Ribbon", "objects": [
  {"id": 1, "name": "Cam", "position": [0, 2.8, -6], "rotation": [12, 0, 0], "components": [{"type": "Camera",
    "fields": {"fieldOfView": 60, "clearFlags": "SolidColor", "backgroundColor": [0.5, 0.7, 0.9, 1]}}]},
  {"id": 2, "name": "Ground", "layer": "Ground", "position": [0, -0.05, 10], "scale": [60, 0.1, 60],
    "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box",
      "material": {"new": "Material", "fields": {"color": [0.3, 0.55, 0.25, 1]}}}}]},
  {"id": 3, "name": "Rickshaw", "layer": "Vehicle", "components": [
    {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
    {"type": "BoxCollider", "fields": {"center": [0, 0.95, 0], "size": [1.3, 0.9, 2.4]}},
    {"type": "VehicleController"}]},
  {"id": 4, "name": "Body", "parent": 3, "layer": "Vehicle", "position": [0, 0.95, 0], "scale": [1.3, 0.9, 2.4],
    "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box",
      "material": {"new": "Material", "fields": {"color": [0.1, 0.1, 0.1, 1]}}}}]},
  {"id": 5, "name": "Alongside", "active": false, "position": [0, 0.3, 0], "scale": [8, 0.02, 2.4],
    "components": [{"type": "MeshRenderer", "fields": {"mesh": "Box",
      "material": {"new": "Material", "fields": {"color": [1, 0, 1, 1]}}}}]},
  {"id": 6, "name": "PathLine", "layer": "Path", "rotation": [90, 0, 0], "components": [{"type": "LineRenderer",
    "fields": {"positions": [[0, 0.3, 0], [0, 0.3, 8], [0, 0.3, 16]], "startWidth": 2, "endWidth": 2,
               "alignment": "TransformZ",
               "material": {"new": "Material", "fields": {"color": [0.1, 0.6, 1, 0.8]}}}}]}]})";

std::vector<bool> Differs(const Shot& a, const Shot& b) {
  std::vector<bool> out(static_cast<size_t>(a.width) * a.height);
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const uint8_t *p = a.At(x, y), *q = b.At(x, y);
      out[static_cast<size_t>(y) * a.width + x] = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
    }
  return out;
}

size_t Count(const std::vector<bool>& m) { return static_cast<size_t>(std::count(m.begin(), m.end(), true)); }

class Ribbon : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    LoadJson(kScene);
    Frames(2);
  }
  Shot With(bool line, bool alongside) {
    Find("PathLine")->SetActive(line);
    Find("Alongside")->SetActive(alongside);
    return Capture();
  }
};

TEST_F(Ribbon, StartsAheadOfTheVehicle_NotBesideItsWheels) {
  Shot base = With(false, false);
  std::vector<bool> ribbon = Differs(base, With(true, false));
  std::vector<bool> alongside = Differs(base, With(false, true));
  ASSERT_GT(Count(alongside), 1000u) << "the stretch beside the vehicle should be in view";
  EXPECT_GT(Count(ribbon), 2000u) << "the ribbon ahead of the vehicle should be drawn";
  size_t beside = 0;
  for (size_t i = 0; i < ribbon.size(); ++i) beside += ribbon[i] && alongside[i];
  EXPECT_EQ(beside, 0u) << "the ribbon shows on the road beside the vehicle, over its wheels";
}

// Told apart by brightness alone, the ribbon must show against light grass
// and a dark road alike: light edges and a dark core.
TEST_F(Ribbon, ColourBlindSafeChoice_IsLightAndDarkAtOnce) {
  engine::Settings s = eng->settings().values();
  s.ribbonColour = engine::RibbonColour::ColourBlindSafe;
  eng->settings().Set(s);
  Shot base = With(false, false), lit = With(true, false);
  std::vector<bool> ribbon = Differs(base, lit);
  ASSERT_GT(Count(ribbon), 2000u);
  auto luma = [](const uint8_t* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; };
  size_t n = 0, light = 0, dark = 0;
  for (int y = 0; y < lit.height; ++y)
    for (int x = 0; x < lit.width; ++x) {
      if (!ribbon[static_cast<size_t>(y) * lit.width + x]) continue;
      double ground = luma(base.At(x, y)), here = luma(lit.At(x, y));
      ++n;
      light += here > 220;
      dark += here < 0.55 * ground;
    }
  EXPECT_GT(light, n / 10) << "no light edges: on light grass the ribbon would not stand out";
  EXPECT_GT(dark, n / 4) << "no dark core: on a pale road the ribbon would not stand out";
}

}  // namespace
