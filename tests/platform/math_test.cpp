/*
 * Checks quaternion rotations against hand-worked directions and against each other. The axis
 * cases rotate one vector each, which pins down the sign of each Euler angle and the order they
 * apply in. The round trips go from angles to a quaternion and back, then compare the two
 * rotations rather than the numbers, because different Euler triples can describe one rotation.
 */
#include <gtest/gtest.h>

#include "platform/math/quat.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct AxisCase {
  const char* name;
  Vec3 euler;
  Vec3 in;
  Vec3 out;
};

class QuatAxis : public ::testing::TestWithParam<AxisCase> {};

TEST_P(QuatAxis, Euler_RotatesLikeTheEngineAxes) {
  const AxisCase& c = GetParam();
  ExpectNear(Quat::Euler(c.euler) * c.in, c.out);
}

// In the order case, pitch 90 takes up to forward (0, 0, 1), then yaw 90 takes that to right (1,
// 0, 0). With yaw first, up would stay put and end at forward.
INSTANTIATE_TEST_SUITE_P(
    Axes, QuatAxis,
    ::testing::Values(AxisCase{"YawTurnsForwardToRight", {0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
                      AxisCase{"PitchTurnsForwardDown", {90, 0, 0}, {0, 0, 1}, {0, -1, 0}},
                      AxisCase{"RollTurnsRightUp", {0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
                      // Z first, then X, then Y.
                      AxisCase{"OrderIsZThenXThenY", {90, 90, 0}, {0, 1, 0}, {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Quat, EulerAngles_RoundTripsOutsideGimbalLock) {
  for (Vec3 e : {Vec3{10, 20, 30}, Vec3{350, 5, 270}, Vec3{45, 180, 0}, Vec3{0, 359, 1}, Vec3{89, 10, 0}}) {
    Vec3 back = Quat::Euler(e).EulerAngles();
    Quat a = Quat::Euler(e), b = Quat::Euler(back);
    EXPECT_LT(AngleBetween(a, b), 0.05f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Quat, EulerAngles_AtGimbalLockStillDescribesTheRotation) {
  // At a pitch of 90 or 270, yaw and roll turn about the same line, so the original pair can't be
  // recovered.
  for (Vec3 e : {Vec3{90, 30, 20}, Vec3{270, 45, 10}}) {
    Quat a = Quat::Euler(e);
    Quat b = Quat::Euler(a.EulerAngles());
    EXPECT_LT(AngleBetween(a, b), 0.1f);
  }
}

TEST(Quat, LookRotation_FacesTheDirection) {
  Vec3 dir = Vec3{1, 0, 1}.Normalized();
  ExpectNear(Quat::LookRotation(dir) * Vec3::Forward(), dir);
  EXPECT_NEAR(Quat::LookRotation(dir).EulerAngles().y, 45.0f, 1e-3f);
}

TEST(Quat, FromToRotation_MapsOneDirectionOntoTheOther) {
  ExpectNear(Quat::FromToRotation({0, 0, -1}, {0, 1, 0}) * Vec3{0, 0, -1}, {0, 1, 0});
  // Opposite directions have a zero cross product, so the half turn needs some other perpendicular
  // axis.
  ExpectNear(Quat::FromToRotation({1, 0, 0}, {-1, 0, 0}) * Vec3{1, 0, 0}, {-1, 0, 0});
}

TEST(Quat, Slerp_HalfwayIsHalfTheAngle) {
  Quat a = Quat::Identity(), b = Quat::Euler(0, 90, 0);
  EXPECT_NEAR(Quat::Slerp(a, b, 0.5f).EulerAngles().y, 45.0f, 1e-3f);
  // A factor of 2 is clamped to 1, hence the exact comparison.
  EXPECT_EQ(Quat::Slerp(a, b, 2.0f).EulerAngles().y, Quat::Slerp(a, b, 1.0f).EulerAngles().y);
}

}  // namespace
