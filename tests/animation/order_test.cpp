#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "anim_world.h"
#include "platform/animation.h"
#include "platform/rigging.h"

namespace bg::test {
namespace {

float Yaw(const Object& o) {
  const float y = o.localEulerAngles().y;
  return y > 180 ? y - 360 : y;
}

// Plays "B" from OnFrame and notes the bone's yaw in OnFrame and OnAfterFrame.
class Watcher : public Component {
 public:
  Object* bone = nullptr;
  std::vector<float> onFrame, afterFrame;
  void OnFrame() override {
    onFrame.push_back(Yaw(*bone));
    GetComponent<Animator>()->Play("B");
  }
  void OnAfterFrame() override { afterFrame.push_back(Yaw(*bone)); }
};

// The bone is animated to yaw 90 ("hold90"); a half-weight aim turns it toward yaw 0.
TEST(AnimationOrder, AnimationThenRigThenAfterFrame) {
  AnimWorld world;
  world.LoadOrFail(R"({"objects": [
      {"name": "Root", "components": [{"type": "Animator",
         "states": [{"name": "A", "clip": "hold0"}, {"name": "B", "clip": "hold90"}]}],
       "children": [{"name": "B"}]},
      {"name": "Ahead", "position": [2, 0, 10]},
      {"name": "Rig", "components": [{"type": "Rig"}], "children": [{"name": "Aim",
         "components": [{"type": "MultiAimConstraint", "constrainedObject": "Root/B", "weight": 0.5,
                         "sources": [{"object": "Ahead"}]}]}]}]})");
  auto* watcher = world.find("Root").AddComponent<Watcher>();
  watcher->bone = &world.find("Root/B");
  world.Run(3);
  // Played in OnFrame, animated (90) and constrained halfway (45) before OnAfterFrame; the next
  // OnFrame sees that result, and the rig starts again from the animated 90, not from 45.
  const std::vector<float> afterFrame = {45, 45, 45};
  const std::vector<float> onFrame = {0, 45, 45};
  ASSERT_EQ(watcher->afterFrame.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(watcher->afterFrame[i], afterFrame[i], 1e-3f) << "frame " << i;
    EXPECT_NEAR(watcher->onFrame[i], onFrame[i], 1e-3f) << "frame " << i;
  }
}

// The humanoid of tests/animation/data riding: the clips swing the legs and tilt the hips; the hip
// constraint goes first, so the feet that follow still land on their targets.
TEST(AnimationOrder, WholeRigHoldsItsTargetsOverAnimatedMotion) {
  AnimWorld world;
  world.LoadOrFail(R"({"objects": [{"template": "humanoid", "position": [3, 0, 0]}]})");
  world.get<Animator>("Humanoid").SetFloat("Speed", 1.5f);
  const std::string bones = "Humanoid/Skeleton/mixamorig:Hips/";
  for (int frame = 0; frame < 90; frame += 15) {
    world.Run(15);
    auto at = [&](const std::string& path) { return world.find("Humanoid/" + path).position(); };
    EXPECT_NEAR(Distance(at("Skeleton/mixamorig:Hips"), at("Targets/HipTarget")), 0, 1e-4f);
    EXPECT_NEAR(Distance(at("Skeleton/mixamorig:Hips/mixamorig:LeftUpLeg/mixamorig:LeftLeg/"
                            "mixamorig:LeftFoot"),
                         at("Targets/LeftFootTarget")),
                0, 1e-3f)
        << "frame " << frame;
    const Object& head = world.find(bones +
                                    "mixamorig:Spine/mixamorig:Spine1/mixamorig:Spine2/"
                                    "mixamorig:Neck/mixamorig:Head");
    EXPECT_NEAR(Distance(head.forward(), (at("Targets/LookTarget") - head.position()).Normalized()),
                0, 1e-4f);
  }
  EXPECT_EQ(world.get<Animator>("Humanoid").currentStateName(), "Ride");
  EXPECT_TRUE(world.log.empty()) << world.log.front();
}

}  // namespace
}  // namespace bg::test
