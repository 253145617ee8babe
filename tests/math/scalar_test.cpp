/*
 * Checks the angle, vector and scalar helpers against numbers worked out by hand. Several tests
 * walk a table of inputs and expected results and stream the failing input into the message.
 * Results that pass through trigonometry or wrapping get a tolerance, while rounding, signs and
 * reached targets must match exactly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/math_test_util.h"
#include "platform/math.h"

namespace bg {
namespace {

TEST(VectorTest, ProjectionsAndAngle) {
  const Vec3 v{3, 4, 5};
  EXPECT_TRUE(Near(Project(v, Vec3{0, 2, 0}), Vec3{0, 4, 0}));
  EXPECT_TRUE(Near(ProjectOnPlane(v, Vec3{0, 2, 0}), Vec3{3, 0, 5}));
  EXPECT_EQ(Project(v, Vec3::Zero()), Vec3::Zero());
  EXPECT_NEAR(Angle(Vec3::Forward(), Vec3::Right()), 90.0f, 1e-4f);
  EXPECT_NEAR(Angle(Vec3::Forward(), Vec3::Back() * 3), 180.0f, 1e-4f);
  // At 1e-4 radians the cosine differs from 1 by about 5e-9, less than a float can hold, so an
  // acos of the dot product would read 0 here.
  EXPECT_NEAR(Angle(Vec3{1, 0, 0}, Vec3{1, 1e-4f, 0}), 1e-4f * kRadToDeg, 1e-5f);
  EXPECT_EQ(Angle(Vec3::Zero(), Vec3::Up()), 0.0f);
}

// The range is (-180, 180]: a half turn reads +180 either way, and 90 to 630 is 540, less one turn
// 180.
TEST(AngleTest, DeltaAngleWrapsToHalfOpenRange) {
  struct Case {
    float a, b, expected;
  } cases[] = {
      {0, 350, -10}, {350, 10, 20},  {0, 180, 180},   {0, -180, 180},
      {10, 730, 0},  {-720, 45, 45}, {170, -170, 20}, {90, 90 + 540, 180},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(DeltaAngle(c.a, c.b), c.expected, 1e-4f) << c.a << " -> " << c.b;
  }
}

TEST(AngleTest, LerpAngleGoesTheShortWayAndClampsT) {
  EXPECT_NEAR(DeltaAngle(0, LerpAngle(350, 10, 0.5f)), 0.0f, 1e-4f);
  // The delta is -20, so a quarter of the way is 10 - 5 = 5. The result is not wrapped: the far
  // end reads -10, not 350.
  EXPECT_NEAR(LerpAngle(10, 350, 0.25f), 5.0f, 1e-4f);
  EXPECT_NEAR(LerpAngle(10, 350, 2.0f), -10.0f, 1e-4f);
  EXPECT_NEAR(LerpAngle(10, 350, -1.0f), 10.0f, 1e-4f);
}

TEST(ScalarTest, MoveTowardsStopsAtTarget) {
  struct Case {
    float current, target, maxDelta, expected;
  } cases[] = {{0, 10, 3, 3}, {0, -10, 3, -3}, {9, 10, 3, 10}, {10, 10, 3, 10}, {5, 6, 0, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(MoveTowards(c.current, c.target, c.maxDelta), c.expected) << c.current;
  }
}

TEST(ScalarTest, RoundHalfEvenSendsHalvesToEvenNeighbour) {
  struct Case {
    float v, expected;
  } cases[] = {
      {12.5f, 12}, {13.5f, 14},  {-12.5f, -12},  {-13.5f, -14}, {0.5f, 0},
      {1.5f, 2},   {2.4999f, 2}, {2.5001f, 3},   {-0.4f, 0},    {-2.6f, -3},
      {7, 7},      {1e9f, 1e9f}, {-1e9f, -1e9f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.v), c.expected) << c.v;
  }
}

TEST(ScalarTest, SignTreatsZeroAsPositive) {
  EXPECT_EQ(Sign(0.0f), 1.0f);
  EXPECT_EQ(Sign(-0.0f), 1.0f);
  EXPECT_EQ(Sign(1e-30f), 1.0f);
  EXPECT_EQ(Sign(-1e-30f), -1.0f);
}

}  // namespace
}  // namespace bg
