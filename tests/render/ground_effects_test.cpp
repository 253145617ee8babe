// The dust and tyre-mark pools: fixed in size, oldest replaced, puffs dying at their age.
#include <gtest/gtest.h>

#include "engine/core/engine_internals.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace bg::test {
namespace {

struct Pools : ::testing::Test {
  Pools() {
    Object* o = EngineInternals::Of(engine).NewEmptyScene("Pools").CreateObject("GroundEffects");
    dust = o->AddComponent<Particles>();
    marks = o->AddComponent<TyreMarks>();
  }
  // Steps the engine in ticks of 0.05 s. The small slack keeps rounding in the summed t from
  // adding a tick: 0.1 gives two ticks, 0.85 gives seventeen.
  void Advance(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f)
      engine.Tick(0.05f);
  }
  Engine engine;
  Particles* dust = nullptr;
  TyreMarks* marks = nullptr;
};

TEST_F(Pools, PuffsPastTheCapacityReplaceTheOldestAndDieAtTheirAge) {
  dust->capacity = 4;
  // Capacity is set first, so that OnCreate sees four.
  dust->OnCreate();
  for (int i = 0; i < 4; ++i) {
    dust->Emit({static_cast<float>(i), 0, 0}, {}, 0.2f, 1, {1, 1, 1, 1});
    Advance(0.1f);
  }
  // Emitted at 0.4 s, when the puffs from 0, 0.1, 0.2 and 0.3 s are all still alive, so it must
  // take the place of the one at x = 0. Each puff's x tells which it is.
  dust->Emit({9, 0, 0}, {}, 0.2f, 1, {1, 1, 1, 1});
  ASSERT_EQ(dust->live(), 4);
  bool oldestGone = true, newest = false;
  for (const Particles::Puff& p : dust->puffs()) {
    oldestGone &= p.position.x != 0;
    newest |= p.position.x == 9;
    EXPECT_GE(p.size, 0.2f) << "puffs grow";
  }
  EXPECT_TRUE(oldestGone && newest);
  // The clock reaches 1.25 s: the puffs from 0.1 and 0.2 s have passed their age of 1, those from
  // 0.3 and 0.4 s have not.
  Advance(0.85f);
  EXPECT_EQ(dust->live(), 2) << "the two emitted within the last second are left";
  Advance(1);
  EXPECT_EQ(dust->live(), 0);
}

TEST_F(Pools, MarksJoinIntoStripsLiftedStripsRestartAndTheRingReusesTheOldest) {
  marks->capacity = 3;
  marks->OnCreate();
  const Vec3 up = Vec3::Up();
  marks->Mark(0, {0, 0, 0}, up, 0.05f, 1);
  marks->Mark(0, {0, 0, 0.01f}, up, 0.05f, 1);  // too close to the last point: skipped
  EXPECT_TRUE(marks->segments().empty()) << "a strip's first point lays nothing yet";
  marks->Mark(0, {0, 0, 0.5f}, up, 0.05f, 1);
  marks->Mark(0, {0, 0, 1}, up, 0.05f, 1);
  ASSERT_EQ(marks->segments().size(), 2u);
  EXPECT_EQ(marks->segments()[1].from, (Vec3{0, 0, 0.5f})) << "the strip continues";
  // Without the lift, the next mark would join (0, 0, 1) to (5, 0, 0).
  marks->Lift(0);
  marks->Mark(0, {5, 0, 0}, up, 0.05f, 1);
  EXPECT_EQ(marks->segments().size(), 2u) << "a lifted strip starts afresh";
  marks->Mark(0, {5, 0, 1}, up, 0.05f, 1);
  // The fourth segment in a ring of three: it overwrites index 0, which leaves index 1, from z =
  // 0.5 to 1, as the oldest.
  marks->Mark(0, {5, 0, 2}, up, 0.05f, 1);
  ASSERT_EQ(marks->segments().size(), 3u);
  EXPECT_EQ(marks->segments()[0].from, (Vec3{5, 0, 1})) << "the oldest was reused";
  EXPECT_EQ(marks->oldest(), 1u);
}

}  // namespace
}  // namespace bg::test
