#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "anim_world.h"
#include "platform/rigging.h"

namespace bg::test {
namespace {

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string V(Vec3 v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// A leg of two 1 m bones: Leg at the origin, Knee 1 m below, Foot at `footLocal` from the knee;
// a target T, an optional hint H, and a rig holding a two-bone constraint on it.
std::string LegScene(Vec3 footLocal, Vec3 target, const std::string& ik = "",
                     Vec3 knee = {0, -1, 0}, const std::string& rig = R"("weight": 1)") {
  return R"({"objects": [
      {"name": "Leg", "children": [{"name": "Knee", "position": )" +
         V(knee) + R"(, "children": [{"name": "Foot", "position": )" + V(footLocal) + R"(}]}]},
      {"name": "T", "position": )" +
         V(target) + R"(},
      {"name": "H", "position": [0, -1, 5]},
      {"name": "Rig", "components": [{"type": "Rig", )" +
         rig + R"(}], "children": [{"name": "IK", "components": [{"type": "TwoBoneIKConstraint",
          "root": "Leg", "mid": "Leg/Knee", "tip": "Leg/Knee/Foot", "target": "T")" +
         ik + "}]}]}]}";
}

TEST(TwoBoneIK, MeetsHandComputedPoses) {
  struct Case {
    const char* what;
    Vec3 footLocal, target, hint;
    bool useHint;
    Vec3 expectedKnee, expectedFoot;
  };
  // Bent chain (knee back at -z of the line root-foot): the mid joint is where two 1 m circles
  // about the root and the target meet, on the side it bent to.
  const Case cases[] = {
      {"reachable",
       {0, 0, 1},
       {0, -1.2f, 0.5f},
       {},
       false,
       {0, -0.89228f, -0.45142f},
       {0, -1.2f, 0.5f}},
      {"unreachable: straight toward it",
       {0, 0, 1},
       {0, -3, -4},
       {},
       false,
       {0, -0.6f, -0.8f},
       {0, -1.2f, -1.6f}},
      {"hint turns a bent chain over",
       {0, 0, 1},
       {0, -1.2f, 0.5f},
       {0, -0.6f, 5},
       true,
       {0, -0.30772f, 0.95142f},
       {0, -1.2f, 0.5f}},
      {"hint ahead bends a straight chain",
       {0, -1, 0},
       {0, -1.2f, 0},
       {0, -1, 5},
       true,
       {0, -0.6f, 0.8f},
       {0, -1.2f, 0}},
      {"hint to the side",
       {0, -1, 0},
       {0, -1.2f, 0},
       {3, -1, 0},
       true,
       {0.8f, -0.6f, 0},
       {0, -1.2f, 0}},
      {"target behind the root", {0, -1, 0}, {0, 5, 0}, {}, false, {0, 1, 0}, {0, 2, 0}},
  };
  for (const Case& c : cases) {
    AnimWorld world;
    const std::string hint = c.useHint ? R"(, "hint": "H")" : "";
    world.LoadOrFail(LegScene(c.footLocal, c.target, hint));
    world.find("H").setPosition(c.hint);
    world.Frame();
    EXPECT_NEAR(Distance(world.find("Leg/Knee").position(), c.expectedKnee), 0, 1e-4f) << c.what;
    EXPECT_NEAR(Distance(world.find("Leg/Knee/Foot").position(), c.expectedFoot), 0, 1e-4f)
        << c.what;
  }
}

// A chain solved nearly straight (a seated spine reaching for the neck) keeps its twist even
// when its hair of a bend points away from the hint: turning it half round about its length
// would spin whatever hangs from it (the arms on a chest) for no visible change of pose. A chain
// that really bends still turns over to the hint (the cases above).
TEST(TwoBoneIK, ANearlyStraightChainIsNotSpunRoundToFaceItsHint) {
  AnimWorld world;
  world.LoadOrFail(LegScene({0, -1, -0.02f}, {0, -1.9995f, -0.02f}, R"(, "hint": "H")"));
  world.find("H").setPosition({0, -1, -5});  // behind; the knee sits a hair in front
  const Vec3 rightBefore = world.find("Leg").rotation() * Vec3::Right();
  world.Frame();
  const Vec3 rightAfter = world.find("Leg").rotation() * Vec3::Right();
  EXPECT_GT(Dot(rightBefore, rightAfter), 0.99f);
  EXPECT_NEAR(Distance(world.find("Leg/Knee/Foot").position(), {0, -1.9995f, -0.02f}), 0, 1e-3f);
}

TEST(TwoBoneIK, DegenerateChainsAndTargetsStayFiniteAndKeepLengths) {
  struct Case {
    const char* what;
    Vec3 knee, footLocal, target;
  };
  const Case cases[] = {
      {"target on the root", {0, -1, 0}, {0, 0, 1}, {0, 0, 0}},
      {"straight chain, target on its line", {0, -1, 0}, {0, -1, 0}, {0, -1, 0}},
      {"straight chain, target exactly behind", {0, -1, 0}, {0, -1, 0}, {0, 2, 0}},
      {"folded chain, foot on the root", {0, -1, 0}, {0, 1, 0}, {0, -2, 0}},
      {"zero-length bone", {0, 0, 0}, {0, -1, 0}, {0, -0.5f, 1}},
      {"unequal bones, target too close", {0, -1, 0}, {0, -0.3f, 0}, {0, -0.1f, 0}},
  };
  for (const Case& c : cases) {
    AnimWorld world;
    world.LoadOrFail(LegScene(c.footLocal, c.target, "", c.knee));
    const float l1 = c.knee.Length(), l2 = c.footLocal.Length();
    world.Run(3);
    const Vec3 knee = world.find("Leg/Knee").position();
    const Vec3 foot = world.find("Leg/Knee/Foot").position();
    ASSERT_TRUE(Finite(knee) && Finite(foot)) << c.what;
    EXPECT_NEAR(knee.Length(), l1, 1e-4f) << c.what;
    EXPECT_NEAR(Distance(knee, foot), l2, 1e-4f) << c.what;
  }
}

TEST(TwoBoneIK, PartialWeightMovesTheGoalAndNeverAccumulates) {
  AnimWorld world;
  world.LoadOrFail(LegScene({0, 0, 1}, {0, -1.2f, 0.5f}, R"(, "weight": 0.5)"));
  Object& foot = world.find("Leg/Knee/Foot");
  world.Frame();
  const Vec3 halfway{0, -1.1f, 0.75f};  // between the foot's rest and the target
  EXPECT_NEAR(Distance(foot.position(), halfway), 0, 1e-4f);
  world.Run(20);  // a rig that started from its own last result would creep on to the target
  EXPECT_NEAR(Distance(foot.position(), halfway), 0, 1e-4f);
}

TEST(TwoBoneIK, TipTakesTheTargetRotationByItsWeight) {
  for (const char* weight : {"0", "1"}) {
    AnimWorld world;
    world.LoadOrFail(LegScene({0, 0, 1}, {0, -1.2f, 0.5f},
                              std::string(R"(, "targetRotationWeight": )") + weight));
    world.find("T").setRotation(Quat::Euler(0, 90, 0));
    world.Frame();
    const Object& foot = world.find("Leg/Knee/Foot");
    if (weight[0] == '1') {
      EXPECT_NEAR(Angle(foot.rotation(), Quat::Euler(0, 90, 0)), 0, 0.01f);
    } else {
      // The chain bends about x only: the foot's x axis stays.
      EXPECT_NEAR(Distance(foot.right(), Vec3::Right()), 0, 1e-5f);
    }
  }
}

TEST(Rig, ZeroMasterWeightLeavesTheAnimatedPose) {
  AnimWorld world;
  world.LoadOrFail(LegScene({0, 0, 1}, {0, -1.2f, 0.5f}, "", {0, -1, 0}, R"("weight": 1)"));
  world.Frame();
  auto& rig = world.get<Rig>("Rig");
  rig.SetWeight(0);
  world.Frame();
  // Nothing animates the leg here, so its pose from before the rig is the scene's.
  EXPECT_NEAR(Distance(world.find("Leg/Knee").position(), {0, -1, 0}), 0, 1e-5f);
  EXPECT_NEAR(Distance(world.find("Leg/Knee/Foot").position(), {0, -1, 1}), 0, 1e-5f);
  world.get<TwoBoneIKConstraint>("Rig/IK").SetEnabled(false);
  rig.SetWeight(1);
  world.Frame();
  EXPECT_NEAR(Distance(world.find("Leg/Knee/Foot").position(), {0, -1, 1}), 0, 1e-5f)
      << "a disabled constraint hands its bones back";
}

TEST(Rig, WeightsAreClampedFromSceneDataAndWhenSet) {
  struct Case {
    const char* json;
    float expected;
  };
  const Case cases[] = {{"1.5", 1}, {"-0.25", 0}, {"0.4", 0.4f}, {"1e30", 1}};
  for (const Case& c : cases) {
    AnimWorld world;
    const std::string w = std::string(R"("weight": )") + c.json;
    world.LoadOrFail(LegScene({0, 0, 1}, {0, -1.2f, 0.5f}, ", " + w, {0, -1, 0}, w));
    EXPECT_FLOAT_EQ(world.get<Rig>("Rig").weight(), c.expected) << c.json;
    EXPECT_FLOAT_EQ(world.get<TwoBoneIKConstraint>("Rig/IK").weight(), c.expected) << c.json;
  }
  AnimWorld world;
  world.LoadOrFail(LegScene({0, 0, 1}, {0, -1.2f, 0.5f}));
  auto& ik = world.get<TwoBoneIKConstraint>("Rig/IK");
  const float set[] = {2, -1, NAN, 0.25f};
  const float expected[] = {1, 0, 0, 0.25f};
  for (int i = 0; i < 4; ++i) {
    ik.SetWeight(set[i]);
    world.get<Rig>("Rig").SetWeight(set[i]);
    EXPECT_FLOAT_EQ(ik.weight(), expected[i]);
    EXPECT_FLOAT_EQ(world.get<Rig>("Rig").weight(), expected[i]);
  }
}

TEST(TwoBoneIK, ChainsThatAreNotChainsFailTheLoad) {
  AnimWorld world;
  std::string error;
  EXPECT_FALSE(world.Load(R"({"objects": [{"name": "A"}, {"name": "B"}, {"name": "C"},
      {"name": "Rig", "components": [{"type": "Rig"}], "children": [{"name": "IK",
        "components": [{"type": "TwoBoneIKConstraint", "root": "A", "mid": "B", "tip": "C",
                        "target": "C"}]}]}]})",
                          error));
  EXPECT_NE(error.find("/objects/3/children/0/components/0/mid: the mid bone must lie below"),
            std::string::npos)
      << error;
}

// ---- multi-aim ----

std::string AimScene(const std::string& sources, const std::string& extra = "") {
  return R"({"objects": [{"name": "Head"}, {"name": "S1", "position": [1, 0, 1]},
      {"name": "S2", "position": [-1, 0, 1]}, {"name": "Up", "position": [0, 5, 0]},
      {"name": "X", "position": [1, 0, 0]},
      {"name": "Rig", "components": [{"type": "Rig"}], "children": [{"name": "Aim",
        "components": [{"type": "MultiAimConstraint", "constrainedObject": "Head",
                        "sources": )" +
         sources + extra + "}]}]}]}";
}

TEST(MultiAim, AimsTheAxisAtTheWeightedSources) {
  const float r = std::sqrt(0.5f);
  const Vec3 x = Vec3::Right(), y = Vec3::Up(), z = Vec3::Forward();
  struct Case {
    const char* what;
    std::string sources, extra;
    Vec3 aimAxis, aimed, upAxis, up;
  };
  const Case cases[] = {
      {"one source", R"([{"object": "S1"}])", "", z, {r, 0, r}, y, y},
      {"two equal sources", R"([{"object": "S1"}, {"object": "S2", "weight": 1}])", "", z, z, y, y},
      {"a source of weight 0.5 shares with the current aim",
       R"([{"object": "X", "weight": 0.5}])",
       "",
       z,
       {r, 0, r},
       y,
       y},
      {"constraint weight 0.5", R"([{"object": "X"}])", R"(, "weight": 0.5)", z, {r, 0, r}, y, y},
      // z, kept toward the world's z, ends up in the plane of the aim and the world up.
      {"x aimed, z up",
       R"([{"object": "S1"}])",
       R"(, "aimAxis": [1, 0, 0], "upAxis": [0, 0, 1], "worldUp": [0, 0, 1])",
       x,
       {r, 0, r},
       z,
       {-r, 0, r}},
      {"straight up along the world up: smallest turn",
       R"([{"object": "Up"}])",
       "",
       z,
       y,
       y,
       {0, 0, -1}},
  };
  for (const Case& c : cases) {
    AnimWorld world;
    world.LoadOrFail(AimScene(c.sources, c.extra));
    world.Run(2);
    const Quat q = world.find("Head").rotation();
    EXPECT_NEAR(Distance(q * c.aimAxis, c.aimed), 0, 1e-4f) << c.what;
    EXPECT_NEAR(Distance(q * c.upAxis, c.up), 0, 1e-4f) << c.what;
  }
}

TEST(MultiAim, AxesThatCannotAimFailTheLoad) {
  const char* extras[] = {R"(, "aimAxis": [0, 0, 0])", R"(, "upAxis": [0, 0, 2])"};
  for (const char* extra : extras) {
    AnimWorld world;
    std::string error;
    EXPECT_FALSE(world.Load(AimScene(R"([{"object": "S1"}])", extra), error)) << extra;
    EXPECT_NE(error.find("/objects/5/children/0/components/0/"), std::string::npos) << error;
  }
}

// ---- multi-parent ----

std::string ParentScene(const std::string& component) {
  return R"({"objects": [{"name": "Hand", "position": [4, 0, 0]}, {"name": "G1"},
      {"name": "G2", "position": [2, 0, 0]},
      {"name": "Rig", "components": [{"type": "Rig"}], "children": [{"name": "P",
        "components": [{"type": "MultiParentConstraint", "constrainedObject": "Hand", )" +
         component + "}]}]}]}";
}

TEST(MultiParent, FollowsTheSourceWithTheOffsetFromStart) {
  AnimWorld world;
  world.LoadOrFail(ParentScene(R"("sources": [{"object": "G1"}])"));
  world.Frame();
  EXPECT_NEAR(Distance(world.find("Hand").position(), {4, 0, 0}), 0, 1e-5f) << "offset kept";
  world.find("G1").SetPositionAndRotation({0, 1, 0}, Quat::Euler(0, 90, 0));
  world.Frame();
  // The hand rides on the source as a child would: 4 m along the source's turned x axis.
  const Vec3 expected = Vec3{0, 1, 0} + Quat::Euler(0, 90, 0) * Vec3{4, 0, 0};
  EXPECT_NEAR(Distance(world.find("Hand").position(), expected), 0, 1e-4f);
  EXPECT_NEAR(Angle(world.find("Hand").rotation(), Quat::Euler(0, 90, 0)), 0, 0.01f);
}

TEST(MultiParent, WeightsShareAndBelowOneLeaveTheOwnPose) {
  struct Case {
    const char* sources;
    Vec3 expected;
  };
  const Case cases[] = {
      {R"([{"object": "G1"}, {"object": "G2"}])", {1, 0, 0}},  // summed above 1: normalised
      {R"([{"object": "G1", "weight": 0.5}])", {2, 0, 0}},     // half its own pose
      {R"([{"object": "G1", "weight": 0}])", {4, 0, 0}},       // no source: untouched
      // Clamped to 1 and 0.5, then normalised: 2 m x 0.5 / 1.5.
      {R"([{"object": "G1", "weight": 3}, {"object": "G2", "weight": 0.5}])", {2.0f / 3, 0, 0}},
  };
  for (const Case& c : cases) {
    AnimWorld world;
    world.LoadOrFail(
        ParentScene(std::string(R"("maintainPositionOffset": false, "sources": )") + c.sources));
    world.Frame();
    EXPECT_NEAR(Distance(world.find("Hand").position(), c.expected), 0, 1e-5f) << c.sources;
  }
}

}  // namespace
}  // namespace bg::test
