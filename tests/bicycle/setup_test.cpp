// What holds once the bicycle is created and set up, before it rides.
#include <gtest/gtest.h>

#include <fstream>

#include "bicycle/mobile_button_handler.h"
#include "bike_world.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/temp_folder.h"

namespace bg::test {
namespace {

// The lab spawns the bicycle at Euler angles (12, 35, -20). Set-up has to bring the pitch of 12
// and the roll of -20 to zero while leaving the yaw of 35 alone, so a bicycle placed on uneven
// terms still faces the way it was put.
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
  // An infinite limit means the physics engine does not cap how fast this body may spin.
  EXPECT_EQ(w.bike().rb->maxAngularVelocity, INFINITY);
}

// Three recording states start from the same loaded lists. DoNothing must end with all six empty,
// Playback must keep the single loaded entry in each, and Record must drop the loaded entries and
// hold one new sample.
TEST(BicycleSetup, RecordingListsSurviveOnlyForPlayback) {
  // Each list holds exactly one entry, so one expected size serves all six. The position (1, 2, 3)
  // doubles as a marker: the bicycle does not stand there, so finding it again means the loaded
  // data is still in place.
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
    // The 1 has two meanings: for Playback it is the entry that was loaded, for Record the sample
    // taken in the first frame.
    const std::size_t expected = std::string(state) == "DoNothing" ? 0 : 1;
    // Size alone cannot tell a kept entry from a fresh one, since both give 1, so Record also
    // compares the contents. The ASSERT stops the test before element 0 of an empty list is read.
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
    // This test loads the BikeLab scene instead of a generated lab, because the seven controls are
    // looked up in the scene. A control that is not found leaves its pointer null.
    w.LoadOrFail("BikeLab");
    w.Frame(0.001f);
    const MobileControls& m = w.bike().mobileControls;
    const MobileButtonHandler* all[] = {m.forward, m.backward,   m.left, m.right,
                                        m.sprint,  m.sprintCram, m.bHop};
    for (const MobileButtonHandler* h : all)
      EXPECT_EQ(h != nullptr, touch);
    // Without touch mode all seven pointers are null, so the direction checks below must not be
    // reached.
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
  // The handler passes its direction on unchanged and does not reduce it to a sign: 2 must come
  // back as 2. With 0 a pressed button reads the same as a released one.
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
  // The override names a wheel that cannot be resolved, so the load has to fail on the reference
  // itself, not on a number out of range.
  const std::string path =
      w.WriteLab("bicycle_road", R"({"BicycleController": {"rPhysicsWheel": "NoSuchWheel"}})");
  EXPECT_FALSE(w.Load(path, error));
  // The error text is matched in pieces, so its wording may change as long as the file and the
  // field stay in it.
  EXPECT_NE(error.find("Lab.json"), std::string::npos) << error;
  EXPECT_NE(error.find("rPhysicsWheel"), std::string::npos) << error;
}

// One input and the error it must cause. The first field is spliced into a larger JSON text, and
// what it holds depends on the test: template overrides, a whole object, or a whole asset.
struct RangeCase {
  const char* overrides;
  const char* message;  // the end of the error, after the instance's pointer
};

// Values no bicycle can have are refused where they are written, not clamped in the simulation
// (a negative mass once sent the bike kilometres away).
TEST(BicycleSetup, ImpossibleValuesAreRefusedWithTheirRange) {
  // The messages locate the value by JSON Pointer. An array element appears by its index, so the
  // zero in size [0.16, 0, 0.8] is reported at /size/1. A slash inside a key is written ~1, which
  // turns the key FrontWheel/SphereCollider into FrontWheel~1SphereCollider. Zero is refused for
  // mass and size but is the lowest value allowed for drag, friction and dampers.
  const RangeCase cases[] = {
      {R"({"RigidBody": {"mass": -5}})",
       "/overrides/RigidBody/mass: expected a number > 0, got -5"},
      {R"({"RigidBody": {"mass": 0}})", "/overrides/RigidBody/mass: expected a number > 0, got 0"},
      {R"({"RigidBody": {"drag": -1}})",
       "/overrides/RigidBody/drag: expected a number >= 0, got -1"},
      {R"({"RigidBody": {"solverIterations": 2e9}})",
       "/overrides/RigidBody/solverIterations: expected an integer from 1 to 255, got "
       "2000000000.0"},
      {R"({"BoxCollider": {"size": [0.16, 0, 0.8]}})",
       "/overrides/BoxCollider/size/1: expected a number > 0, got 0"},
      {R"({"FrontWheel/SphereCollider": {"radius": -0.33}})",
       "/overrides/FrontWheel~1SphereCollider/radius: expected a number > 0, got -0.33"},
      {R"({"BicycleController": {"wheelFrictionSettings": {"fFriction": [-1, 1]}}})",
       "/overrides/BicycleController/wheelFrictionSettings/fFriction/0: expected a number >= 0, "
       "got -1"},
      {R"({"SuspensionManager": {"frontDamper": -300}})",
       "/overrides/SuspensionManager/frontDamper: expected a number >= 0, got -300"},
  };
  // One world serves all the cases, so a refused load must leave it able to take the next one.
  BikeWorld w;
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.overrides);
    std::string error;
    EXPECT_FALSE(w.Load(w.WriteLab("bicycle_mountain", c.overrides), error));
    // Only the end of the message is compared, because the bicycle's index among the lab's objects
    // depends on how the lab is written. The check after this one pins down the file name and the
    // /objects/ part that come before it.
    EXPECT_TRUE(error.ends_with(c.message)) << error;
    EXPECT_NE(error.find("Lab.json: /objects/"), std::string::npos) << error;
  }
}

// The other engine types' ranges and checks, on their own objects.
TEST(BicycleSetup, ImpossibleEngineValuesJointsAndBindingsAreRefused) {
  // Both ends of the field of view are excluded, so 0 and 180 are each tried. The capsule comes
  // second in its object, behind the rigid body, which is why its pointer reads components/1.
  const RangeCase cases[] = {
      {R"({"components": [{"type": "Camera", "fieldOfView": 0}]})",
       "/objects/0/components/0/fieldOfView: expected a number > 0 and < 180, got 0"},
      {R"({"components": [{"type": "Camera", "fieldOfView": 180}]})",
       "/objects/0/components/0/fieldOfView: expected a number > 0 and < 180, got 180"},
      {R"({"components": [{"type": "Text", "fontSize": -12}]})",
       "/objects/0/components/0/fontSize: expected an integer >= 1, got -12"},
      {R"({"components": [{"type": "RigidBody"}, {"type": "CapsuleCollider", "radius": 0}]})",
       "/objects/0/components/1/radius: expected a number > 0, got 0"},
  };
  BikeWorld w;
  TempFolder folder;
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.overrides);
    const std::string path = folder / "Range.json";
    // The case becomes the only entry of the objects list, so its pointer starts with /objects/0.
    // The valid material beside it must not cause an error of its own.
    std::ofstream(path) << R"({"assets": [{"type": "PhysicsMaterial", "name": "Ice",
                               "dynamicFriction": 0.1}], "objects": [)"
                        << c.overrides << "]}";
    std::string error;
    EXPECT_FALSE(w.Load(path, error));
    // The whole message can be compared here, since the file is written by the test and the
    // position of the bad value is known.
    EXPECT_EQ(error, path + ": " + c.message);
  }
  // Checked by the types once references resolve, before anything runs.
  UiActions::Register<MeshRenderer>("MeshRenderer.Flash", [](MeshRenderer&, int) {});
  // These values are well formed one by one and fail only in relation to something else: a joint
  // to its own object, a call to the operations of its target, a shape to its asset. Flash is
  // registered above, so the first onClick entry resolves and the error must point at entry 1,
  // Fade.
  const RangeCase checks[] = {
      {R"({"name": "Crate", "components": [{"type": "RigidBody"}, {"type": "ConfigurableJoint",
          "connectedBody": "Crate"}]})",
       "/objects/0/components/1/connectedBody: a joint cannot connect its own body (on \"Crate\") "
       "to itself"},
      {R"({"name": "Play", "components": [{"type": "MeshRenderer"}, {"type": "Button",
          "onClick": [{"target": "Play", "method": "Flash"}, {"target": "Play", "method": "Fade"}]}]})",
       "/objects/0/components/1/onClick/1/method: no component on 'Play' has the operation 'Fade'"},
      {R"({"components": [{"type": "Button", "onClick": [{"method": "Flash"}]}]})",
       "/objects/0/components/0/onClick/0/target: call of 'Flash' has no target object"},
      {R"({"components": [{"type": "MeshCollider", "shape": "HeightField"}]})",
       "/objects/0/components/0/heightField: the HeightField shape needs a HeightField asset"},
      {R"({"components": [{"type": "MeshRenderer", "mesh": "HeightField"}]})",
       "/objects/0/components/0/heightField: the HeightField mesh needs a HeightField asset"},
  };
  for (const RangeCase& c : checks) {
    SCOPED_TRACE(c.overrides);
    const std::string path = folder / "Check.json";
    // No assets are written, so the two HeightField cases have nothing to refer to.
    std::ofstream(path) << R"({"objects": [)" << c.overrides << "]}";
    std::string error;
    EXPECT_FALSE(w.Load(path, error));
    EXPECT_EQ(error, path + ": " + c.message);
  }
  // A bad asset is reported under /assets, even though the file has no objects at all.
  const std::string path = folder / "Material.json";
  std::ofstream(path) << R"({"assets": [{"type": "PhysicsMaterial", "name": "Ice",
                             "dynamicFriction": -0.1}]})";
  std::string error;
  EXPECT_FALSE(w.Load(path, error));
  EXPECT_EQ(error, path + ": /assets/0/dynamicFriction: expected a number >= 0, got -0.1");
}

// Assets that are data rather than settings: grids and recordings whose parts must agree.
TEST(BicycleSetup, HeightFieldsAndRecordingsWhosePartsDisagreeAreRefused) {
  // Each case breaks a single rule. Two columns by three rows need 6 heights, and 3 are given.
  // With one column the 3 heights do agree with 1 * 3, so only the minimum of 2 columns is at
  // fault. In the last recording movementInstructionSet sets the count at 1, the other lists match
  // it, and the empty sprintInstructionSet2 is the odd one out.
  const RangeCase cases[] = {
      {R"({"type": "HeightField", "name": "H", "columns": 2, "rows": 3, "heights": [0, 0, 0]})",
       "/assets/0/heights: expected 6 heights (columns * rows), got 3"},
      {R"({"type": "HeightField", "name": "H", "columns": 1, "rows": 3, "heights": [0, 0, 0]})",
       "/assets/0/columns: expected an integer >= 2, got 1"},
      {R"({"type": "RideRecording", "name": "R", "frameIncrement": 0})",
       "/assets/0/frameIncrement: expected an integer >= 1, got 0"},
      {R"({"type": "RideRecording", "name": "R", "movementInstructionSet": [{"x": 0, "y": 1}],
           "bicyclePositionTransform": [[0, 0, 0]], "bicycleRotationTransform": [[0, 0, 0]],
           "sprintInstructionSet": [false], "sprintInstructionSet2": [],
           "bHopInstructionSet": [0]})",
       "/assets/0/sprintInstructionSet2: expected 1 samples, as movementInstructionSet has, got 0"},
  };
  BikeWorld w;
  TempFolder folder;
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.overrides);
    const std::string path = folder / "Asset.json";
    std::ofstream(path) << R"({"assets": [)" << c.overrides << "]}";
    std::string error;
    EXPECT_FALSE(w.Load(path, error));
    EXPECT_EQ(error, path + ": " + c.message);
  }
}

}  // namespace
}  // namespace bg::test
