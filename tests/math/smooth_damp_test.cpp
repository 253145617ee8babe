/*
 * Runs the smoothing functions frame by frame and checks the whole path as well as the end. Each
 * loop feeds the returned value and the velocity, which the function updates through its
 * reference, into the next call, so both must live across frames and start fresh for each run. The
 * shared settings table pairs smooth times with frame times for the scalar and the vector settling
 * tests. Other tests cover the speed limit, a fast approach, a zero frame time and angles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/math_test_util.h"
#include "platform/math.h"

namespace bg {
namespace {

struct Setting {
  float smoothTime;
  float dt;
};

// The last two are the extremes: no smoothing time at all, and a frame longer than the smooth
// time.
constexpr Setting kSettings[] = {{0.05f, 1 / 30.0f}, {0.1f, 1 / 60.0f}, {0.3f, 1 / 30.0f},
                                 {0.3f, 1 / 144.0f}, {1.0f, 0.02f},     {2.0f, 1 / 60.0f},
                                 {0.0f, 1 / 60.0f},  {0.3f, 0.5f}};

// From either side, the value approaches the target monotonically, never passes it, and has
// settled after a few smooth times whatever the frame rate.
TEST(SmoothDampTest, SettlesOnTargetWithoutOvershoot) {
  for (const Setting s : kSettings) {
    for (float start : {-4.0f, 10.0f}) {
      const float target = 3.0f;
      float value = start, velocity = 0;
      // Eight smooth times, rounded up, plus one frame: 0.3 s at 0.5 s per frame gives 4.8, so 5 +
      // 1 = 6 frames. The floor of 0.05 leaves a zero smooth time some frames to run.
      const int frames = static_cast<int>(std::ceil(8 * std::max(s.smoothTime, 0.05f) / s.dt)) + 1;
      for (int i = 0; i < frames; ++i) {
        const float next = SmoothDamp(value, target, velocity, s.smoothTime, s.dt);
        ASSERT_LE(std::abs(next - target), std::abs(value - target))
            << "T=" << s.smoothTime << " dt=" << s.dt << " frame " << i;
        // The product turns negative only when the value and its start lie on opposite sides of
        // the target.
        ASSERT_GE((next - target) * (start - target), 0.0f)
            << "overshoot, T=" << s.smoothTime << " dt=" << s.dt << " frame " << i;
        value = next;
      }
      EXPECT_NEAR(value, target, 1e-3f) << "T=" << s.smoothTime << " dt=" << s.dt;
    }
  }
}

// The same smooth time gives nearly the same path at 30 and at 144 frames per second.
TEST(SmoothDampTest, PathBarelyDependsOnFrameRate) {
  auto valueAfter = [](float seconds, float dt) {
    float value = 0, velocity = 0;
    // Stopping half a step early keeps rounding in the summed time from adding a frame: 0.1 s at
    // 1/30 is 3 steps, at 0, 0.033 and 0.067.
    for (float t = 0; t < seconds - dt / 2; t += dt)
      value = SmoothDamp(value, 1, velocity, 0.3f, dt);
    return value;
  };
  for (float seconds : {0.1f, 0.3f, 0.6f}) {
    EXPECT_NEAR(valueAfter(seconds, 1 / 30.0f), valueAfter(seconds, 1 / 144.0f), 0.02f) << seconds;
  }
  // A critically damped spring covers about 59% of the way in one smooth time (1 - 3 e^-2).
  EXPECT_NEAR(valueAfter(0.3f, 1 / 144.0f), 1 - 3 * std::exp(-2.0f), 0.01f);
}

TEST(SmoothDampTest, MaxSpeedLimitsRate) {
  const float maxSpeed = 2.0f, dt = 1 / 60.0f;
  float value = 0, velocity = 0;
  for (int i = 0; i < 600; ++i) {
    const float next = SmoothDamp(value, 100, velocity, 0.5f, dt, maxSpeed);
    ASSERT_LE((next - value) / dt, maxSpeed * 1.001f) << "frame " << i;
    value = next;
  }
  // 600 frames are 10 s, so full speed would cover 20 of the 100 units; the 10% allowance is for
  // getting up to speed.
  EXPECT_GT(value, 0.9f * maxSpeed * 600 * dt);
}

// Already moving fast towards a close target, the spring would swing past it: it stops on it.
TEST(SmoothDampTest, FastApproachStopsOnTarget) {
  struct Case {
    float start, velocity;
  } cases[] = {{0, 50}, {2, -50}, {0.9f, 5}};
  for (const Case& c : cases) {
    float value = c.start, velocity = c.velocity;
    for (int i = 0; i < 60; ++i) {
      value = SmoothDamp(value, 1, velocity, 0.3f, 1 / 60.0f);
      ASSERT_GE((value - 1) * (c.start - 1), 0.0f)
          << "overshoot from " << c.start << ", frame " << i;
    }
    // Both must be exact: a velocity left over here would carry the value off the target in a
    // later frame.
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(velocity, 0.0f);
  }
  Vec3 value{}, velocity{0, 0, 50};
  for (int i = 0; i < 60; ++i) {
    value = SmoothDamp(value, Vec3{0, 0, 1}, velocity, 0.3f, 1 / 60.0f);
    ASSERT_LE(value.z, 1.0f) << "frame " << i;
  }
}

TEST(SmoothDampTest, ZeroFrameTimeChangesNothing) {
  float velocity = 1.5f;
  EXPECT_EQ(SmoothDamp(2.0f, 5.0f, velocity, 0.3f, 0.0f), 2.0f);
  EXPECT_EQ(velocity, 1.5f);
}

TEST(SmoothDampTest, VectorSettlesAlongStraightLine) {
  for (const Setting s : kSettings) {
    const Vec3 start{1, 2, 3}, target{-4, 6, 0};
    Vec3 value = start, velocity{};
    const int frames = static_cast<int>(std::ceil(8 * std::max(s.smoothTime, 0.05f) / s.dt)) + 1;
    for (int i = 0; i < frames; ++i) {
      value = SmoothDamp(value, target, velocity, s.smoothTime, s.dt);
      ASSERT_GE(Dot(value - target, start - target), 0.0f) << "overshoot, frame " << i;
      // The cross product's length is the distance from the line times the path length, about
      // 7.07, so the limit allows roughly 0.00014 of drift.
      ASSERT_LT(Cross(value - start, target - start).Length(), 1e-3f) << "left the line";
    }
    EXPECT_TRUE(Near(value, target, 1e-3f)) << "T=" << s.smoothTime << " dt=" << s.dt;
  }
  Vec3 value{}, velocity{};
  const float dt = 1 / 60.0f;
  for (int i = 0; i < 60; ++i) {
    // The diagonal goal shows that the limit holds for the length of the velocity: 3 on each axis
    // would give 4.24.
    const Vec3 next = SmoothDamp(value, Vec3{100, 100, 0}, velocity, 0.2f, dt, 3.0f);
    ASSERT_LE(Distance(next, value) / dt, 3.0f * 1.001f) << "frame " << i;
    value = next;
  }
}

// A goal 350 degrees ahead is reached by turning 10 degrees back.
TEST(SmoothDampTest, AngleTurnsTheShortWay) {
  float yaw = 0, velocity = 0;
  float lowest = 0;
  for (int i = 0; i < 120; ++i) {
    yaw = SmoothDampAngle(yaw, 350, velocity, 0.3f, 1 / 60.0f);
    lowest = std::min(lowest, yaw);
  }
  // The angle ends at -10 and not at 350, because the result is not wrapped.
  EXPECT_NEAR(yaw, -10.0f, 1e-3f);
  EXPECT_GE(lowest, -10.0f);
}

}  // namespace
}  // namespace bg
