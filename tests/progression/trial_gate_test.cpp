// Which paths go through a gate: forwards, between the posts, under the banner.
#include "progression/trial_gate.h"

#include <gtest/gtest.h>

#include "trial_world.h"

namespace bg {
namespace {

struct Path {
  const char* what;
  Vec3 from, to;
  bool through;
  float fraction;  // where, when through
};

// A gate at z = 10 facing +z, 6 m wide and 4 m high, on ground at y = 0.
const Path kPaths[] = {
    {"straight through the middle", {0, 0.3f, 9}, {0, 0.3f, 11}, true, 0.5f},
    {"through near a post", {2.9f, 0.3f, 9.5f}, {2.9f, 0.3f, 10.5f}, true, 0.5f},
    {"at an angle", {-2, 0.3f, 8}, {0, 0.3f, 12}, true, 0.5f},
    {"backwards", {0, 0.3f, 11}, {0, 0.3f, 9}, false, 0},
    {"beside a post", {3.2f, 0.3f, 9}, {3.2f, 0.3f, 11}, false, 0},
    {"over the banner", {0, 4.5f, 9}, {0, 4.5f, 11}, false, 0},
    {"short of the line", {0, 0.3f, 8}, {0, 0.3f, 9.9f}, false, 0},
    {"leaving from on the line", {0, 0.3f, 10}, {0, 0.3f, 10.5f}, true, 0},
    {"ending on the line", {0, 0.3f, 9.5f}, {0, 0.3f, 10}, false, 0},
    {"a quarter of the way", {0, 0.3f, 9.5f}, {0, 0.3f, 11.5f}, true, 0.25f},
};

TEST(TrialGate, CountsOnlyPathsThatRideThroughItForwards) {
  test::TrialWorld world({10, 20, 30});
  TrialGate& gate = *world.gates[0];
  gate.width = 6;
  gate.height = 4;
  for (const Path& p : kPaths) {
    float fraction = -1;
    EXPECT_EQ(gate.Crossed(p.from, p.to, fraction), p.through) << p.what;
    if (p.through) {
      EXPECT_NEAR(fraction, p.fraction, 1e-4f) << p.what;
    }
  }
}

TEST(TrialGate, TurnedGatesOpenAlongTheirOwnForward) {
  test::TrialWorld world({10, 20, 30});
  Object& o = world.gates[0]->object();
  o.setPosition({5, 0, 5});
  o.setRotation(Quat::Euler(0, 90, 0));  // facing +x
  float f = 0;
  EXPECT_TRUE(world.gates[0]->Crossed({4, 0.3f, 6}, {6, 0.3f, 6}, f));
  EXPECT_FALSE(world.gates[0]->Crossed({5, 0.3f, 4}, {5, 0.3f, 6}, f)) << "along the old forward";
}

}  // namespace
}  // namespace bg
