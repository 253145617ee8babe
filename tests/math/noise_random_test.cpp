#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/math.h"

namespace bg {
namespace {

// Over a wide patch (negative coordinates included) the noise stays in [0, 1] and uses most of
// that range.
TEST(PerlinNoiseTest, StaysInRangeAndVaries) {
  float lowest = 1, highest = 0;
  for (float x = -40; x < 40; x += 0.137f) {
    for (float y = -3; y < 3; y += 0.291f) {
      const float n = PerlinNoise(x, y);
      ASSERT_GE(n, 0.0f) << x << ", " << y;
      ASSERT_LE(n, 1.0f) << x << ", " << y;
      lowest = std::min(lowest, n);
      highest = std::max(highest, n);
    }
  }
  EXPECT_LT(lowest, 0.25f);
  EXPECT_GT(highest, 0.75f);
}

// Small steps give small changes, across cell edges too; the glance code samples (10 t, 0), so
// the y = 0 line must vary as well.
TEST(PerlinNoiseTest, IsContinuousAndVariesAlongXAxis) {
  const float step = 1e-3f;
  float lowest = 1, highest = 0;
  for (float x = -5; x < 5; x += 0.01f) {
    const float n = PerlinNoise(x, 0);
    EXPECT_LT(std::abs(PerlinNoise(x + step, 0) - n), 0.01f) << x;
    EXPECT_LT(std::abs(PerlinNoise(x, 0.3f + step) - PerlinNoise(x, 0.3f)), 0.01f) << x;
    lowest = std::min(lowest, n);
    highest = std::max(highest, n);
  }
  EXPECT_GT(highest - lowest, 0.3f);
  for (float x : {-1.0f, 0.0f, 1.0f, 2.0f, 257.0f})
    EXPECT_FLOAT_EQ(PerlinNoise(x, 0), 0.5f);
}

TEST(PerlinNoiseTest, ExtremeInputGivesFiniteValue) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float x : {1e30f, -1e30f, inf, std::numeric_limits<float>::quiet_NaN()}) {
    const float n = PerlinNoise(x, 0.5f);
    EXPECT_TRUE(n >= 0 && n <= 1) << x;
  }
}

TEST(RandomTest, SameSeedSameSequenceOtherSeedOther) {
  Random a(42), b(42), c(43);
  int differences = 0;
  for (int i = 0; i < 100; ++i) {
    const uint32_t va = a.NextU32();
    EXPECT_EQ(va, b.NextU32());
    differences += va != c.NextU32();
  }
  EXPECT_GT(differences, 95);
  a.Seed(42);
  Random fresh(42);
  EXPECT_EQ(a.NextU32(), fresh.NextU32());
}

TEST(RandomTest, ValueIsUniformInHalfOpenUnitRange) {
  Random random(0);  // a zero seed must not leave the generator stuck
  std::vector<int> buckets(10);
  const int draws = 100000;
  for (int i = 0; i < draws; ++i) {
    const float v = random.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    ++buckets[static_cast<size_t>(v * 10)];
  }
  for (int count : buckets)
    EXPECT_NEAR(count, draws / 10, draws / 100);
}

TEST(RandomTest, RangesStayInsideBounds) {
  Random random(7);
  std::vector<int> seen(5);
  for (int i = 0; i < 10000; ++i) {
    const int n = random.Range(-2, 3);
    ASSERT_GE(n, -2);
    ASSERT_LT(n, 3);
    ++seen[static_cast<size_t>(n + 2)];
    const float f = random.Range(0.5f, 1.1f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LT(f, 1.1f);
  }
  for (int count : seen)
    EXPECT_GT(count, 1500);
  // A span below float resolution would round up to hi for half the draws.
  const float justAboveOne = std::nextafter(1.0f, 2.0f);
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(random.Range(1.0f, justAboveOne), 1.0f);
  EXPECT_EQ(random.Range(4, 4), 4);
  const int wide = random.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  EXPECT_LT(wide, std::numeric_limits<int>::max());
  // Reversed bounds still land between them (a glance hold time of 1/speedScale .. 1.1 may be).
  const float reversed = random.Range(2.0f, 1.1f);
  EXPECT_TRUE(reversed > 1.1f && reversed <= 2.0f) << reversed;
}

}  // namespace
}  // namespace bg
