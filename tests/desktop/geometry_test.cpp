/*
 * Checks calculations of the desktop layer that need no window: the vertices of the primitive
 * shapes, where the camera matrices put a point, how a 1280x720 canvas fits other window sizes,
 * and which addresses count as web addresses. Each group pairs a case struct and a parameterised
 * fixture with a body that compares one result with the expected values, fed by a table below it.
 * The tests share no state, so a new case is just another table row.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "desktop/mat4.h"
#include "desktop/primitive_meshes.h"
#include "desktop/ui_layout.h"
#include "desktop/url_opener.h"

using engine::PrimitiveMesh;
using engine::Vec3;

namespace {

// ---------------------------------------------------------------- primitive meshes

struct MeshCase {
  // Ends up as the last part of the test's name, so gtest needs it unique within the table and
  // made only of letters, digits and underscores.
  const char* name;
  PrimitiveMesh kind;
  Vec3 min, max;  // bounds as the scenes were authored for
};

class Meshes : public ::testing::TestWithParam<MeshCase> {};

TEST_P(Meshes, HaveTheirAuthoredSize_AndSoundTriangles) {
  const MeshCase& c = GetParam();
  desktop::MeshData m = desktop::BuildPrimitive(c.kind);
  ASSERT_FALSE(m.vertices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  // Starts inside out so that the first vertex replaces both corners. Starting from zero would
  // pull the origin into the bounds of a mesh that does not reach it.
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const auto& v : m.vertices) {
    lo = {std::fmin(lo.x, v.px), std::fmin(lo.y, v.py), std::fmin(lo.z, v.pz)};
    hi = {std::fmax(hi.x, v.px), std::fmax(hi.y, v.py), std::fmax(hi.z, v.pz)};
    EXPECT_NEAR(Vec3(v.nx, v.ny, v.nz).Magnitude(), 1, 1e-4);
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(lo[i], c.min[i], 1e-4) << "axis " << i;
    EXPECT_NEAR(hi[i], c.max[i], 1e-4) << "axis " << i;
  }
  // Indices count from zero, so one equal to the vertex count is already out of range.
  for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, Meshes,
    ::testing::Values(MeshCase{"Box", PrimitiveMesh::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      MeshCase{"Sphere", PrimitiveMesh::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      MeshCase{"Cylinder", PrimitiveMesh::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      MeshCase{"Capsule", PrimitiveMesh::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      MeshCase{"Plane", PrimitiveMesh::Plane, {-5, 0, -5}, {5, 0, 5}},
                      MeshCase{"Quad", PrimitiveMesh::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The box is centred on the origin, so an outward normal has a positive dot product with its
// vertex: corner (0.5, 0.5, 0.5) with normal (1, 0, 0) gives 0.5, and the flipped normal gives
// -0.5.
TEST(Meshes, BoxFaces_PointOutwards) {
  desktop::MeshData m = desktop::BuildPrimitive(PrimitiveMesh::Box);
  for (const auto& v : m.vertices) EXPECT_GT(v.px * v.nx + v.py * v.ny + v.pz * v.nz, 0);
}

// ---------------------------------------------------------------- camera projection

struct ProjectionCase {
  const char* name;
  Vec3 eye;
  Vec3 euler;  // camera rotation
  Vec3 point;
  // Depth is not linear: with near 1 and far 100, z = 101/99 - 200/(99 * d), so d = 5 gives 1.0202
  // - 0.4040 = 0.6162.
  Vec3 ndc;    // where it lands: x right, y up, z -1 at near .. 1 at far (0.616 at 5 of 1..100)
};

class Projection : public ::testing::TestWithParam<ProjectionCase> {};

// The view matrix stands on the right because it acts first, bringing the point into camera space
// before the projection. With this square 90 degree view, x and y come out as offset over depth:
// (5, 0, 5) gives x = 5 / 5 = 1.
TEST_P(Projection, PlacesPointsAsTheCameraSeesThem) {
  const ProjectionCase& c = GetParam();
  // 90 degrees up and down, square: a point at distance d and height d sits on the top edge.
  desktop::Mat4 vp = desktop::Mat4::Perspective(90, 1, 1, 100) * desktop::Mat4::View(c.eye, engine::Quat::Euler(c.euler));
  Vec3 p = vp.TransformPoint(c.point);
  EXPECT_NEAR(p.x, c.ndc.x, 1e-4);
  EXPECT_NEAR(p.y, c.ndc.y, 1e-4);
  EXPECT_NEAR(p.z, c.ndc.z, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, Projection,
    ::testing::Values(ProjectionCase{"AheadOnNearPlane", {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, -1}},
                      ProjectionCase{"AheadOnFarPlane", {0, 0, 0}, {0, 0, 0}, {0, 0, 100}, {0, 0, 1}},
                      ProjectionCase{"RightIsRight", {0, 0, 0}, {0, 0, 0}, {5, 0, 5}, {1, 0, 0.616162f}},
                      ProjectionCase{"UpIsUp", {0, 0, 0}, {0, 0, 0}, {0, 5, 5}, {0, 1, 0.616162f}},
                      // Turned 90 degrees to the right, the camera looks along +X.
                      ProjectionCase{"YawedRight_LooksAlongX", {0, 0, 0}, {0, 90, 0}, {1, 0, 0}, {0, 0, -1}},
                      ProjectionCase{"Moved_SeesFromWhereItIs", {10, 2, -3}, {0, 0, 0}, {10, 2, -2}, {0, 0, -1}},
                      // Pitched down 90 degrees, the camera looks at the ground; its screen top is +Z.
                      ProjectionCase{"PitchedDown_TopIsForward", {0, 10, 0}, {90, 0, 0}, {0, 5, 5}, {0, 1, 0.616162f}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- canvas in the window

struct FitCase {
  const char* name;
  float width, height;
  engine::Vec2 canvasPoint;
  // Counted from the window's top left with y down, while canvas points count from the bottom left
  // with y up.
  engine::Vec2 screenPoint;
};

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, CanvasPoint_MapsToWindow_AndBack) {
  const FitCase& c = GetParam();
  auto fit = desktop::CanvasFit::Of({1280, 720}, c.width, c.height);
  engine::Vec2 s = fit.ToScreen(c.canvasPoint);
  EXPECT_NEAR(s.x, c.screenPoint.x, 1e-3);
  EXPECT_NEAR(s.y, c.screenPoint.y, 1e-3);
  engine::Vec2 back = fit.ToCanvas(s);
  EXPECT_NEAR(back.x, c.canvasPoint.x, 1e-3);
  EXPECT_NEAR(back.y, c.canvasPoint.y, 1e-3);
}

// The canvas keeps its shape and the spare space is split evenly. At 1280x960 the scale stays 1
// and 240 is left over, 120 on each side, so the canvas bottom lands at 960 - 120 = 840. At
// 1920x720 the spare 640 puts its left edge at 320.
INSTANTIATE_TEST_SUITE_P(
    Desktop, Fit,
    ::testing::Values(FitCase{"SameSize_BottomLeftIsWindowBottom", 1280, 720, {0, 0}, {0, 720}},
                      FitCase{"SameSize_TopRight", 1280, 720, {1280, 720}, {1280, 0}},
                      FitCase{"Double_Centre", 2560, 1440, {640, 360}, {1280, 720}},
                      // 4:3 window: bars above and below, the canvas full width.
                      FitCase{"Taller_Letterboxed", 1280, 960, {0, 0}, {0, 840}},
                      // Wide window: bars left and right.
                      FitCase{"Wider_Pillarboxed", 1920, 720, {0, 720}, {320, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- web addresses

struct UrlCase {
  const char* name;
  const char* url;
  bool opened;
};

class Urls : public ::testing::TestWithParam<UrlCase> {};

TEST_P(Urls, OnlyWebAddressesAreOpened) { EXPECT_EQ(desktop::IsWebAddress(GetParam().url), GetParam().opened); }

INSTANTIATE_TEST_SUITE_P(
    Desktop, Urls,
    ::testing::Values(UrlCase{"Https", "https://play.google.com/store/apps/details?id=com.kestavel.rickshaw", true},
                      UrlCase{"Http", "http://example.org/", true},
                      UrlCase{"UpperCaseScheme", "HTTPS://example.org", true},
                      UrlCase{"SchemeOnly", "https://", false},
                      UrlCase{"File", "file:///etc/passwd", false},
                      UrlCase{"MarketScheme", "market://details?id=x", false},
                      UrlCase{"OptionLike", "--help", false},
                      UrlCase{"Empty", "", false},
                      UrlCase{"NewlineInside", "https://example.org/\n--x", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Only addresses that must be refused go through the real opener, since an accepted one could
// bring up a browser on the machine running the tests.
TEST(Urls, OtherAddresses_AreRefusedWithoutStartingAnything) {
  EXPECT_FALSE(desktop::OpenInBrowser("file:///etc/passwd"));
  EXPECT_FALSE(desktop::OpenInBrowser("--version"));
}

}  // namespace
