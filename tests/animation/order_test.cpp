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

}  // namespace
}  // namespace bg::test
