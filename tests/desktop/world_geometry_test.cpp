/*
 * Checks the triangles that AppendLine and AppendParticles add to a vertex list for lines and
 * particles. Each test loads a small JSON scene, fetches the component by its object's name,
 * passes it with an eye position or the camera's axes, and measures the vertices that come back.
 * The fixture's list is only ever added to, so a second call within one test needs a clear()
 * first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "desktop/world_geometry.h"
#include "platform/core/game_object.h"
#include "platform/particles/particle_system.h"
#include "platform/render/line_renderer.h"
#include "support/engine_fixture.h"

using desktop::WorldVertex;
using engine::Vec3;

namespace {

class WorldGeometry : public testing_support::EngineTest {
 protected:
  // The fields are pasted in as raw JSON, so they must form a complete object. The default quarter
  // turn about x points the object's z axis straight down, which lays a TransformZ line flat.
  engine::LineRenderer* Line(const std::string& fields, const char* rotation = "[90, 0, 0]") {
    LoadJson(R"({"scene": "L", "objects": [{"id": 1, "name": "Ribbon", "rotation": )" + std::string(rotation) +
             R"(, "components": [{"type": "LineRenderer", "fields": )" + fields + "}]}]}");
    return Get<engine::LineRenderer>("Ribbon");
  }
  std::vector<WorldVertex> out;
};

TEST_F(WorldGeometry, RibbonFacingDown_LiesFlatOnTheRoad_AtItsWidth) {
  auto* line = Line(R"({"positions": [[0, 0.1, 0], [0, 0.1, 10]], "startWidth": 2, "endWidth": 1,
                        "alignment": "TransformZ"})");
  desktop::AppendLine(*line, {0, 50, -50}, out);
  ASSERT_EQ(out.size(), 6u);
  // Both starting values fail the checks below, so a missing end is noticed. Width 2 at z = 0 puts
  // the edges at x = -1 and 1; width 1 at z = 10 puts them at -0.5 and 0.5.
  float widest = 0, narrowest = 99;
  for (const WorldVertex& v : out) {
    EXPECT_NEAR(v.y, 0.1f, 1e-5) << "a flat ribbon keeps the road's height";
    if (std::fabs(v.z) < 1e-4) widest = std::fmax(widest, std::fabs(v.x));
    if (std::fabs(v.z - 10) < 1e-4) narrowest = std::fmin(narrowest, std::fabs(v.x));
  }
  EXPECT_NEAR(widest, 1.0f, 1e-5);
  EXPECT_NEAR(narrowest, 0.5f, 1e-5);
}

TEST_F(WorldGeometry, ViewAlignedLine_TurnsItsFaceToTheEye) {
  auto* line = Line(R"({"positions": [[0, 0, 0], [0, 0, 10]], "alignment": "View"})", "[0, 0, 0]");
  desktop::AppendLine(*line, {0, 20, 5}, out);  // straight above: the face looks up, so the width runs along x
  ASSERT_FALSE(out.empty());
  for (const WorldVertex& v : out) EXPECT_NEAR(v.y, 0, 1e-5);
  // Without this the first view's vertices, spread along x, would fail the check on x.
  out.clear();
  desktop::AppendLine(*line, {20, 0, 5}, out);  // from the side: the width runs up and down
  for (const WorldVertex& v : out) EXPECT_NEAR(v.x, 0, 1e-5);
}

TEST_F(WorldGeometry, Colours_RunFromStartToEnd_TintedByMaterial) {
  auto* line = Line(R"({"positions": [[0, 0, 0], [0, 0, 5], [0, 0, 10]], "alignment": "TransformZ",
                        "startColor": [1, 0, 0, 1], "endColor": [0, 0, 1, 1],
                        "material": {"new": "Material", "fields": {"color": [1, 1, 1, 0.5]}}})");
  desktop::AppendLine(*line, {0, 10, 0}, out);
  ASSERT_EQ(out.size(), 12u);
  for (const WorldVertex& v : out) {
    // The points are evenly spaced, so z gives the place along the line: at z = 5, t is 0.5 and
    // red and blue are both 0.5. Alpha stays at the line's 1 times the material's 0.5.
    float t = v.z / 10;
    EXPECT_NEAR(v.r, 1 - t, 1e-5);
    EXPECT_NEAR(v.b, t, 1e-5);
    EXPECT_NEAR(v.a, 0.5f, 1e-5);
  }
}

struct ShapeCase {
  const char* name;
  const char* fields;
  // Six for each segment that has a length: the repeated point leaves one segment and 6 vertices,
  // the loop's closing side makes three segments and 18.
  size_t vertices;
};

class LineShapes : public WorldGeometry, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(LineShapes, TwoTrianglesPerRealSegment) {
  desktop::AppendLine(*Line(GetParam().fields), {0, 10, 0}, out);
  EXPECT_EQ(out.size(), GetParam().vertices);
  // A zero-length segment has no direction; normalising it would divide by zero and show up here
  // as NaN.
  for (const WorldVertex& v : out) ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, LineShapes,
    ::testing::Values(ShapeCase{"NoPoints", R"({"alignment": "TransformZ"})", 0},
                      ShapeCase{"OnePoint", R"({"positions": [[1, 0, 1]], "alignment": "TransformZ"})", 0},
                      ShapeCase{"RepeatedPoint_Skipped",
                                R"({"positions": [[0, 0, 0], [0, 0, 0], [0, 0, 4]], "alignment": "TransformZ"})", 6},
                      ShapeCase{"Loop_ClosesBackToStart",
                                R"({"positions": [[0, 0, 0], [4, 0, 0], [4, 0, 4]], "loop": true,
                                    "alignment": "TransformZ"})", 18}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldGeometry, LocalSpaceLine_FollowsItsObject) {
  LoadJson(R"({"scene": "L", "objects": [{"id": 1, "name": "Ribbon", "position": [100, 0, 0], "rotation": [90, 0, 0],
    "components": [{"type": "LineRenderer", "fields": {"positions": [[0, 0, 0], [0, 1, 0]],
                    "useWorldSpace": false, "alignment": "TransformZ"}}]}]})");
  desktop::AppendLine(*Get<engine::LineRenderer>("Ribbon"), {0, 10, 0}, out);
  ASSERT_FALSE(out.empty());
  // Read as world space, the line would sit near x = 0. The 0.5 leaves room for half of a width of
  // 1.
  for (const WorldVertex& v : out) EXPECT_NEAR(v.x, 100, 0.5f + 1e-4);
}

TEST_F(WorldGeometry, Particles_AreSoftDiscsAroundEachParticle) {
  LoadJson(R"({"scene": "P", "objects": [{"id": 1, "name": "Dust", "components": [{"type": "ParticleSystem",
    "fields": {"playOnAwake": false, "startSize": 2, "startSpeed": 0, "startColor": [1, 0.5, 0, 1]}}]}]})");
  auto* ps = Get<engine::ParticleSystem>("Dust");
  ps->Emit({3, 1, 0}, {0, 0, 0});
  ps->Emit({-3, 1, 0}, {0, 0, 0});
  desktop::AppendParticles(*ps, {1, 0, 0}, {0, 1, 0}, out);
  // playOnAwake is off, so only the two emitted particles count: 2 discs of 8 triangles, 48
  // vertices.
  ASSERT_EQ(out.size(), 2u * 8 * 3);
  for (size_t i = 0; i < out.size(); i += 3) {
    const WorldVertex& centre = out[i];
    EXPECT_EQ(centre.a, 1);
    EXPECT_EQ(out[i + 1].a, 0) << "the rim is clear";
    float dx = out[i + 1].x - centre.x, dy = out[i + 1].y - centre.y;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1, 1e-4) << "radius is half the size";
    EXPECT_NEAR(out[i + 1].z, 0, 1e-5) << "facing the camera: no depth across the disc";
  }
}

}  // namespace
