#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math.h"

namespace bg {
namespace {

// Keys given out of order; the middle key has a kink (in slope 1, out slope -2).
Curve MakeKinkedCurve() {
  return Curve({Keyframe{3, 1, 0, 0}, Keyframe{0, 0, 0, 1}, Keyframe{1, 2, 1, -2}});
}

TEST(CurveTest, SortsKeysByTime) {
  const Curve curve = MakeKinkedCurve();
  ASSERT_EQ(curve.keys().size(), 3u);
  EXPECT_EQ(curve.keys()[0].time, 0.0f);
  EXPECT_EQ(curve.keys()[1].time, 1.0f);
  EXPECT_EQ(curve.keys()[2].time, 3.0f);
}

TEST(CurveTest, PassesThroughKeysAndHoldsEndValuesOutside) {
  const Curve curve = MakeKinkedCurve();
  struct Case {
    float t, expected;
  } cases[] = {{0, 0}, {1, 2}, {3, 1}, {-5, 0}, {-1e-6f, 0}, {3.5f, 1}, {1e9f, 1}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(curve.Evaluate(c.t), c.expected) << c.t;
  }
}

// Hermite between keys: with zero tangents the segment midpoint is the average; with tangents
// the slope leaving a key is its out tangent and the slope arriving is the next key's in tangent,
// in value per unit time whatever the segment's length.
TEST(CurveTest, HermiteUsesOutAndInTangentsPerUnitTime) {
  const Curve flat({Keyframe{0, 1, 0, 0}, Keyframe{4, 3, 0, 0}});
  EXPECT_FLOAT_EQ(flat.Evaluate(2), 2.0f);
  EXPECT_LT(flat.Evaluate(1), 1.5f);  // eases out of the first key

  const Curve curve = MakeKinkedCurve();
  const float h = 1e-3f;
  auto slope = [&](float t0, float t1) {
    return (curve.Evaluate(t1) - curve.Evaluate(t0)) / (t1 - t0);
  };
  EXPECT_NEAR(slope(0, h), 1.0f, 0.01f);       // out tangent of key 0
  EXPECT_NEAR(slope(1 - h, 1), 1.0f, 0.01f);   // in tangent of key 1
  EXPECT_NEAR(slope(1, 1 + h), -2.0f, 0.01f);  // out tangent of key 1, over a 2 s segment
  EXPECT_NEAR(slope(3 - h, 3), 0.0f, 0.01f);   // in tangent of key 2
  // Exact value inside the 2 s segment: h00 * 2 + h10 * 2 * (-2) + h01 * 1 at s = 0.5.
  EXPECT_FLOAT_EQ(curve.Evaluate(2), 0.5f * 2 + 0.125f * 2 * -2 + 0.5f * 1);
}

TEST(CurveTest, LinearIsAStraightLine) {
  const Curve line = Curve::Linear(1, 10, 3, 20);
  for (float t : {1.0f, 1.5f, 2.0f, 2.9f})
    EXPECT_NEAR(line.Evaluate(t), 10 + 5 * (t - 1), 1e-4f);
  EXPECT_EQ(Curve::Linear(2, 5, 2, 7).Evaluate(1), 5.0f);  // zero length: no NaN slope
}

TEST(CurveTest, DegenerateCurves) {
  EXPECT_EQ(Curve().Evaluate(1), 0.0f);
  const Curve single({Keyframe{2, 7, 5, 5}});
  for (float t : {-1.0f, 2.0f, 10.0f})
    EXPECT_EQ(single.Evaluate(t), 7.0f);
  EXPECT_EQ(Curve::Constant(4).Evaluate(-3), 4.0f);
  // Two keys at one time: no division by a zero-length segment.
  const Curve step(
      {Keyframe{0, 0, 0, 0}, Keyframe{1, 1, 0, 0}, Keyframe{1, 5, 0, 0}, Keyframe{2, 5, 0, 0}});
  EXPECT_TRUE(std::isfinite(step.Evaluate(1)));
  EXPECT_FLOAT_EQ(step.Evaluate(1.5f), 5.0f);
  EXPECT_EQ(step.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(CurveTest, InfiniteTangentHoldsValue) {
  const float inf = std::numeric_limits<float>::infinity();
  const Curve stepped({Keyframe{0, 1, 0, inf}, Keyframe{1, 3, inf, 0}});
  EXPECT_EQ(stepped.Evaluate(0.99f), 1.0f);
  EXPECT_EQ(stepped.Evaluate(1), 3.0f);
}

}  // namespace
}  // namespace bg
