#include <gtest/gtest.h>

#include <cmath>

#include "math/math_test_util.h"
#include "platform/math.h"

namespace bg {
namespace {

// Positive angles: yaw turns forward to the right, pitch turns the nose down, roll lifts the
// right side. A left-handed, y-up engine's content depends on exactly these.
TEST(QuaternionTest, DirectionConventions) {
  struct Case {
    const char* name;
    Quat rotation;
    Vec3 input;
    Vec3 expected;
  } cases[] = {
      {"angle-axis 90 about up", Quat::AngleAxis(90, Vec3::Up()), Vec3::Forward(), Vec3::Right()},
      {"yaw 90", Quat::Euler(0, 90, 0), Vec3::Forward(), Vec3::Right()},
      {"yaw -90", Quat::Euler(0, -90, 0), Vec3::Forward(), Vec3::Left()},
      {"pitch 90", Quat::Euler(90, 0, 0), Vec3::Forward(), Vec3::Down()},
      {"pitch 90 up", Quat::Euler(90, 0, 0), Vec3::Up(), Vec3::Forward()},
      {"roll 90 right", Quat::Euler(0, 0, 90), Vec3::Right(), Vec3::Up()},
      {"roll 90 up", Quat::Euler(0, 0, 90), Vec3::Up(), Vec3::Left()},
      {"yaw 180", Quat::Euler(0, 180, 0), Vec3::Forward(), Vec3::Back()},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Near(c.rotation * c.input, c.expected)) << c.name;
  }
}

// Euler(x, y, z) = yaw * pitch * roll: roll acts first, yaw last.
TEST(QuaternionTest, EulerAppliesRollThenPitchThenYaw) {
  const Vec3 angles[] = {{30, 60, 45}, {-20, 135, 10}, {80, -45, 170}, {400, 725, -30}};
  for (Vec3 e : angles) {
    const Quat expected = Quat::AngleAxis(e.y, Vec3::Up()) * Quat::AngleAxis(e.x, Vec3::Right()) *
                          Quat::AngleAxis(e.z, Vec3::Forward());
    EXPECT_TRUE(SameRotation(Quat::Euler(e), expected)) << e;
    EXPECT_TRUE(IsUnit(Quat::Euler(e))) << e;
  }
  // Pitch then yaw: forward tilts nose-down first, then the tilted nose swings right.
  const Vec3 nose = Quat::Euler(45, 90, 0) * Vec3::Forward();
  EXPECT_TRUE(Near(nose, Vec3{std::sqrt(0.5f), -std::sqrt(0.5f), 0}));
}

float WrappedDifference(float a, float b) {
  return std::abs(DeltaAngle(a, b));
}

// Readback is in [0, 360) and always rebuilds the same rotation; away from the poles it is also
// the angles that built it (pitch above 90 reads back through the other branch).
TEST(QuaternionTest, EulerReadbackRoundTrips) {
  struct Case {
    Vec3 built;
    bool checkAngles;  // false at and near the poles, where yaw and roll share one axis
    Vec3 expected;
  } cases[] = {
      {{0, 0, 0}, true, {0, 0, 0}},
      {{10, 20, 30}, true, {10, 20, 30}},
      {{-10, -20, -30}, true, {350, 340, 330}},
      {{45, 270, 300}, true, {45, 270, 300}},
      {{100, 0, 0}, true, {80, 180, 180}},
      {{200, 10, 20}, true, {340, 190, 200}},
      {{0, 359.5f, 0}, true, {0, 359.5f, 0}},
      {{89.9f, 30, 40}, true, {89.9f, 30, 40}},
      {{-89.9f, 30, 40}, true, {270.1f, 30, 40}},
      {{269.9f, 30, 40}, true, {270.1f, 210, 220}},
      {{89.99f, 30, 40}, false, {}},
      {{90, 0, 0}, false, {}},
      {{90, 30, 40}, false, {}},
      {{-90, 30, 40}, false, {}},
      {{270, 30, 40}, false, {}},
      {{270, 200, 300}, false, {}},
      {{90.1f, 30, 40}, true, {89.9f, 210, 220}},
  };
  for (const Case& c : cases) {
    const Quat q = Quat::Euler(c.built);
    const Vec3 read = q.EulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(read[i], 0.0f) << c.built;
      EXPECT_LT(read[i], 360.0f) << c.built;
    }
    EXPECT_TRUE(SameRotation(Quat::Euler(read), q, 0.01f)) << c.built << " read as " << read;
    if (!c.checkAngles) continue;
    for (int i = 0; i < 3; ++i) {
      EXPECT_LT(WrappedDifference(read[i], c.expected[i]), 0.01f) << c.built << " read " << read;
    }
  }
}

// At the poles yaw and roll share one axis: the whole turn reads back as yaw, roll 0.
TEST(QuaternionTest, EulerReadbackAtPolesPutsTurnInYaw) {
  struct Case {
    Vec3 built, expected;
  } cases[] = {
      {{90, 30, 40}, {90, 350, 0}},   // nose down: only yaw - roll matters
      {{270, 30, 40}, {270, 70, 0}},  // nose up: only yaw + roll matters
      {{-90, 0, 25}, {270, 25, 0}},
  };
  for (const Case& c : cases) {
    const Vec3 read = Quat::Euler(c.built).EulerAngles();
    for (int i = 0; i < 3; ++i) {
      EXPECT_LT(WrappedDifference(read[i], c.expected[i]), 0.01f) << c.built << " read " << read;
    }
  }
  // Quaternions with all components +-0.5 include exact pole orientations.
  for (int signs = 0; signs < 16; ++signs) {
    auto component = [&](int bit) { return (signs >> bit) & 1 ? -0.5f : 0.5f; };
    const Quat q{component(0), component(1), component(2), component(3)};
    EXPECT_TRUE(SameRotation(Quat::Euler(q.EulerAngles()), q, 0.01f)) << q;
  }
}

// The levelled heading is the heading a flip about the lateral axis never changes, wherever the
// forward points, and it is the heading the shortest levelling rotation reaches.
TEST(QuaternionTest, LevelledHeadingHoldsThroughFlipsAndMatchesTheShortestLevelling) {
  struct Case {
    Vec3 built;
    float heading;
  } cases[] = {
      {{0, 30, 0}, 30},     {{60, 30, 0}, 30},    {{89.9f, 30, 0}, 30},
      {{114, 30, 0}, 30},   {{-99, 30, 0}, 30},   {{170, 30, 0}, 30},
      {{0, 200, 120}, 200}, {{0, 200, 180}, 200},  // upside down by a roll: the Euler yaw
  };
  for (const Case& c : cases) {
    const Quat q = Quat::Euler(c.built);
    EXPECT_LT(WrappedDifference(q.LevelledHeading(), c.heading), 0.01f) << c.built;
  }
  Random random(7);
  for (int i = 0; i < 200; ++i) {
    const Quat q = Quat::Euler(random.Range(-180.0f, 180.0f), random.Range(0.0f, 360.0f),
                               random.Range(-150.0f, 150.0f));
    const Quat levelled = Quat::FromToRotation(q * Vec3::Up(), Vec3::Up()) * q;
    if ((q * Vec3::Up()).y < -0.95f) continue;  // no shortest rotation near upside down
    EXPECT_LT(WrappedDifference(q.LevelledHeading(), levelled.EulerAngles().y), 0.05f) << q;
  }
}

TEST(QuaternionTest, FromToRotationTurnsFromOntoTo) {
  struct Case {
    Vec3 from, to;
  } cases[] = {
      {Vec3::Forward(), Vec3::Right()}, {{1, 2, 3}, {-3, 0.5f, 2}},
      {Vec3::Up(), Vec3::Up() * 5},     {Vec3::Forward(), Vec3::Back()},
      {Vec3::Up(), Vec3::Down()},       {Vec3::Right(), Vec3::Left() * 2},
      {{1, 2, 3}, {-1, -2, -3}},        {{0.3f, -0.8f, 0.1f}, {-0.3f, 0.8f, -0.1f}},
  };
  for (const Case& c : cases) {
    const Quat q = Quat::FromToRotation(c.from, c.to);
    EXPECT_TRUE(IsUnit(q)) << c.from << " -> " << c.to;
    EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized())) << c.from << " -> " << c.to;
    EXPECT_NEAR(Angle(Quat::Identity(), q), Angle(c.from, c.to), 1e-3f);
  }
  EXPECT_EQ(Quat::FromToRotation(Vec3::Zero(), Vec3::Up()), Quat::Identity());
}

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUp) {
  struct Case {
    Vec3 forward, up;
  } cases[] = {
      {Vec3::Forward(), Vec3::Up()}, {Vec3::Right(), Vec3::Up()},   {Vec3::Back(), Vec3::Up()},
      {{1, -1, 2}, Vec3::Up()},      {{0, 0.2f, -1}, {0.3f, 1, 0}},
  };
  for (const Case& c : cases) {
    const Quat q = Quat::LookRotation(c.forward, c.up);
    const Vec3 f = c.forward.Normalized();
    EXPECT_TRUE(IsUnit(q)) << c.forward;
    EXPECT_TRUE(Near(q * Vec3::Forward(), f)) << c.forward;
    // Up stays in the plane of the wanted up and forward, on the wanted up's side.
    const Vec3 up = q * Vec3::Up();
    EXPECT_TRUE(Near(up, ProjectOnPlane(c.up, f).Normalized())) << c.forward;
    EXPECT_TRUE(Near(q * Vec3::Right(), Cross(c.up, f).Normalized())) << c.forward;
  }
  EXPECT_TRUE(SameRotation(Quat::LookRotation(Vec3::Right()), Quat::Euler(0, 90, 0)));
  // Forward along up (or a zero up) leaves roll free, but forward must still be met.
  for (Vec3 forward : {Vec3::Up(), Vec3::Down(), Vec3{0, -3, 0}}) {
    for (Vec3 up : {Vec3::Up(), Vec3::Down(), Vec3::Zero()}) {
      const Quat q = Quat::LookRotation(forward, up);
      EXPECT_TRUE(IsUnit(q)) << forward << " up " << up;
      EXPECT_TRUE(Near(q * Vec3::Forward(), forward.Normalized())) << forward << " up " << up;
    }
  }
  EXPECT_EQ(Quat::LookRotation(Vec3::Zero()), Quat::Identity());
}

TEST(QuaternionTest, NlerpTakesShorterArcAndClampsT) {
  const Quat a = Quat::Identity();
  const Quat b = Quat::Euler(0, 90, 0);
  const Quat flippedB{-b.x, -b.y, -b.z, -b.w};
  EXPECT_TRUE(SameRotation(Nlerp(a, b, 0.5f), Quat::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Nlerp(a, flippedB, 0.5f), Quat::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Nlerp(a, b, -1.0f), a));
  EXPECT_TRUE(SameRotation(Nlerp(a, b, 3.0f), b));
  EXPECT_TRUE(IsUnit(Nlerp(a, flippedB, 0.3f)));
}

TEST(QuaternionTest, SlerpIsUniformAlongShorterArc) {
  const Quat a = Quat::Euler(0, 10, 0);
  const Quat b = Quat::Euler(0, 130, 0);
  const Quat flippedB{-b.x, -b.y, -b.z, -b.w};
  for (float t : {0.0f, 0.25f, 0.6f, 1.0f}) {
    const Quat expected = Quat::Euler(0, 10 + 120 * t, 0);
    EXPECT_TRUE(SameRotation(Slerp(a, b, t), expected, 0.01f)) << t;
    EXPECT_TRUE(SameRotation(Slerp(a, flippedB, t), expected, 0.01f)) << t;
  }
  EXPECT_TRUE(SameRotation(Slerp(a, b, 2.0f), b));
  EXPECT_TRUE(SameRotation(Slerp(a, a, 0.5f), a));
}

TEST(QuaternionTest, RotateTowardsStepsByAtMostMaxDegrees) {
  const Quat from = Quat::Identity();
  const Quat to = Quat::Euler(0, 90, 0);
  EXPECT_TRUE(SameRotation(RotateTowards(from, to, 30), Quat::Euler(0, 30, 0), 0.01f));
  EXPECT_TRUE(SameRotation(RotateTowards(from, to, 200), to));
  EXPECT_TRUE(SameRotation(RotateTowards(from, to, 0), from));
}

TEST(QuaternionTest, AngleBetweenOrientations) {
  const Quat q = Quat::Euler(10, 20, 30);
  EXPECT_NEAR(Angle(Quat::Identity(), Quat::Euler(0, 90, 0)), 90.0f, 1e-3f);
  EXPECT_NEAR(Angle(Quat::Identity(), Quat::Euler(0, 270, 0)), 90.0f, 1e-3f);
  EXPECT_NEAR(Angle(q, Quat{-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-3f);
  // A tiny rotation is still measured (an acos of the dot product would read 0).
  EXPECT_NEAR(Angle(Quat::Identity(), Quat::AngleAxis(0.01f, Vec3::Up())), 0.01f, 1e-4f);
}

}  // namespace
}  // namespace bg
