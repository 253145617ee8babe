// What holds once the bicycle is created and set up, before it rides.
#include <gtest/gtest.h>

#include "bicycle/mobile_button_handler.h"
#include "bike_world.h"
#include "platform/ui.h"

namespace bg::test {
namespace {

TEST(BicycleSetup, PlacedTiltedStartsUprightWithItsYawAndTheFullSpeedCap) {
  BikeWorld w;
  w.LoadLab("bicycle_allround", "{}", {0, 0.33f, 0}, {12, 35, -20});
  // A frame shorter than the fixed step runs the set-up and no physics step.
  w.Frame(0.001f);
  const Vec3 e = w.bikeObject().eulerAngles();
  EXPECT_NEAR(e.x, 0, 1e-3f);
  EXPECT_NEAR(e.y, 35, 1e-3f);
  EXPECT_NEAR(e.z, 0, 1e-3f);
  EXPECT_EQ(w.bike().currentTopSpeed, w.bike().topSpeed);
  EXPECT_EQ(w.bike().rb->maxAngularVelocity, INFINITY);
}

TEST(BicycleSetup, RecordingListsSurviveOnlyForPlayback) {
  const std::string lists =
      R"("bicyclePositionTransform": [[1, 2, 3]], "bicycleRotationTransform": [[0, 0, 0]],
         "movementInstructionSet": [{"x": 1, "y": 0}], "sprintInstructionSet": [true],
         "sprintInstructionSet2": [false], "bHopInstructionSet": [1])";
  for (const char* state : {"DoNothing", "Record", "Playback"}) {
    BikeWorld w;
    // Record empties the lists, then samples the first frame (and no other of the next 1000).
    w.LoadLab("bicycle_allround",
              std::string(R"({"BicycleController": {"wayPointSystem": {"recordingState": ")") +
                  state + R"(", "frameIncrement": 1000, )" + lists + "}}}");
    w.Frame(0.001f);
    const WayPointSystem& wp = w.bike().wayPointSystem;
    const std::size_t expected = std::string(state) == "DoNothing" ? 0 : 1;
    if (std::string(state) == "Record") {
      ASSERT_EQ(wp.bicyclePositionTransform.size(), 1u);
      EXPECT_NE(wp.bicyclePositionTransform[0], (Vec3{1, 2, 3})) << "a fresh sample";
    }
    EXPECT_EQ(wp.bicyclePositionTransform.size(), expected) << state;
    EXPECT_EQ(wp.bicycleRotationTransform.size(), expected) << state;
    EXPECT_EQ(wp.movementInstructionSet.size(), expected) << state;
    EXPECT_EQ(wp.sprintInstructionSet.size(), expected) << state;
    EXPECT_EQ(wp.sprintInstructionSet2.size(), expected) << state;
    EXPECT_EQ(wp.bHopInstructionSet.size(), expected) << state;
  }
}

TEST(BicycleSetup, RidingControlsAreFoundOnlyInTouchMode) {
  for (bool touch : {false, true}) {
    BikeWorld w(touch);
    w.LoadOrFail("BikeLab");
    w.Frame(0.001f);
    const MobileControls& m = w.bike().mobileControls;
    const MobileButtonHandler* all[] = {m.forward, m.backward,   m.left, m.right,
                                        m.sprint,  m.sprintCram, m.bHop};
    for (const MobileButtonHandler* h : all)
      EXPECT_EQ(h != nullptr, touch);
    if (!touch) continue;
    // Braking and left steering report negative values, the rest positive ones.
    EXPECT_EQ(m.forward->direction, 1);
    EXPECT_EQ(m.backward->direction, -1);
    EXPECT_EQ(m.left->direction, -1);
    EXPECT_EQ(m.right->direction, 1);
    EXPECT_EQ(m.sprint->direction, 1);
    EXPECT_EQ(m.sprintCram->direction, 1);
    EXPECT_EQ(m.bHop->direction, 1);
  }
}

TEST(BicycleSetup, ButtonReportsItsDirectionOnlyWhilePressed) {
  for (int direction : {-1, 0, 1, 2}) {
    MobileButtonHandler h;
    h.direction = direction;
    h.OnPointerDown(PointerEvent{});
    EXPECT_EQ(h.buttonPressed, direction);
    h.OnPointerUp(PointerEvent{});
    EXPECT_EQ(h.buttonPressed, 0);
  }
}

TEST(BicycleSetup, BadSceneDataNamesFileFieldAndWhatWasExpected) {
  BikeWorld w;
  std::string error;
  const std::string path =
      w.WriteLab("bicycle_road", R"({"BicycleController": {"rPhysicsWheel": "NoSuchWheel"}})");
  EXPECT_FALSE(w.Load(path, error));
  EXPECT_NE(error.find("Lab.json"), std::string::npos) << error;
  EXPECT_NE(error.find("rPhysicsWheel"), std::string::npos) << error;
}

}  // namespace
}  // namespace bg::test
