// Input sampling: the smoothing passes with and without the on-screen controls, the hop state,
// recording and playback.
#include <gtest/gtest.h>

#include "bicycle/mobile_button_handler.h"
#include "bike_world.h"
#include "platform/ui.h"

namespace bg::test {
namespace {

constexpr float kFrame = 1.0f / 60;

// The pointer to member lets the case table name a control before any bicycle exists; it is
// resolved against the bicycle of the case's own world.
MobileButtonHandler* Control(BicycleController& b, MobileButtonHandler* MobileControls::*which) {
  return b.mobileControls.*which;
}

TEST(BicycleInput, AxesRiseAtTheRatesOfTheirPasses) {
  struct Case {
    const char* what;
    bool touch;
    Key key;
    // Null when the case is driven by a key; the button cases use Key::Unknown instead.
    MobileButtonHandler* MobileControls::*button;
    float BicycleController::*axis;
    // The first frame has its own rate because a pressed button rises faster at first. For "Right
    // steers" by touch the axis reaches 10/60 = 0.167 after one frame and 15/60 = 0.25 after two;
    // the key gives 0.083 and 0.167.
    float firstFrame, laterFrames;  // rise per frame, in units of the frame time
    float raw;                      // rawCustomAccelerationAxis while held
  };
  using B = BicycleController;
  using M = MobileControls;
  const Case cases[] = {
      {"key Up", false, Key::Up, nullptr, &B::customAccelerationAxis, 1, 1, 1},
      {"key Right steers", false, Key::Right, nullptr, &B::customSteerAxis, 5, 5, 0},
      {"key Right leans", false, Key::Right, nullptr, &B::customLeanAxis, 1, 1, 0},
      // The touch pass (no control held) undoes what the keyboard pass did.
      {"key Up, touch", true, Key::Up, nullptr, &B::customAccelerationAxis, 0, 0, 0},
      {"key Right, touch", true, Key::Right, nullptr, &B::customSteerAxis, 0, 0, 0},
      {"Forward", true, Key::Unknown, &M::forward, &B::customAccelerationAxis, 2, 1, 2},
      {"Right steers", true, Key::Unknown, &M::right, &B::customSteerAxis, 10, 5, 0},
      {"Right leans", true, Key::Unknown, &M::right, &B::customLeanAxis, 2, 1, 0},
  };
  for (const Case& c : cases) {
    BikeWorld w(c.touch);
    w.LoadOrFail("BikeLab");
    w.Frame(0.001f);
    BicycleController& b = w.bike();
    // The expected values below are absolute, so they hold only if the axis starts from zero.
    ASSERT_EQ(b.*c.axis, 0) << c.what;
    if (c.key != Key::Unknown) w.Hold(c.key);
    // Calls the handler directly with a default event, so the button's place on the screen plays
    // no part.
    if (c.button) Control(b, c.button)->OnPointerDown(PointerEvent{});
    w.Frame(kFrame);
    EXPECT_NEAR(b.*c.axis, c.firstFrame * kFrame, 1e-5f) << c.what;
    w.Frame(kFrame);
    EXPECT_NEAR(b.*c.axis, (c.firstFrame + c.laterFrames) * kFrame, 1e-5f) << c.what;
    EXPECT_EQ(b.rawCustomAccelerationAxis, c.raw) << c.what;
  }
}

TEST(BicycleInput, ReleasedAxesFallBackWithoutCrossingZero) {
  struct Case {
    bool touch;
    float steerRate, otherRate;  // per second
  };
  for (const Case c : {Case{false, 5, 1}, Case{true, 10, 2}}) {
    BikeWorld w(c.touch);
    w.LoadOrFail("BikeLab");
    w.Frame(0.001f);
    BicycleController& b = w.bike();
    // Axes are set by hand with nothing held, so the next frame shows the fall alone. Steering
    // drops from 0.5 to 0.417 without touch and to 0.333 with it; lean drops to 0.483 and 0.467.
    b.customSteerAxis = 0.5f;
    b.customAccelerationAxis = -0.5f;
    b.customLeanAxis = 0.5f;
    w.Frame(kFrame);
    EXPECT_NEAR(b.customSteerAxis, 0.5f - c.steerRate * kFrame, 1e-5f) << c.touch;
    EXPECT_NEAR(b.customAccelerationAxis, -0.5f + c.otherRate * kFrame, 1e-5f) << c.touch;
    EXPECT_NEAR(b.customLeanAxis, 0.5f - c.otherRate * kFrame, 1e-5f) << c.touch;
    // Both values are smaller than one frame's fall (at least 0.083 for steering, 0.017 for
    // acceleration), so an unclamped step would change their sign. The result must be exactly
    // zero.
    b.customSteerAxis = 0.01f;
    b.customAccelerationAxis = -0.001f;
    w.Frame(kFrame);
    EXPECT_EQ(b.customSteerAxis, 0) << c.touch;
    EXPECT_EQ(b.customAccelerationAxis, 0) << c.touch;
  }
}

TEST(BicycleInput, HopStateIsOneWhileHeldThenMinusOneForOneSample) {
  for (bool touch : {false, true}) {
    BikeWorld w(touch);
    w.LoadOrFail("BikeLab");
    w.Frame(0.001f);
    BicycleController& b = w.bike();
    // A key change waits for the next Frame while a button handler is called at once. Either way
    // the change is in place when that frame samples the input, so one expected list serves both
    // modes.
    auto press = [&](bool down) {
      if (touch) {
        if (down)
          b.mobileControls.bHop->OnPointerDown(PointerEvent{});
        else
          b.mobileControls.bHop->OnPointerUp(PointerEvent{});
      } else if (down) {
        w.Hold(Key::Space);
      } else {
        w.Release(Key::Space);
      }
    };
    std::vector<int> states;
    press(true);
    for (int i = 0; i < 3; ++i) {
      w.Frame(kFrame);
      states.push_back(b.bunnyHopInputState);
    }
    press(false);
    for (int i = 0; i < 2; ++i) {
      w.Frame(kFrame);
      states.push_back(b.bunnyHopInputState);
    }
    EXPECT_EQ(states, (std::vector<int>{1, 1, 1, -1, 0})) << "touch " << touch;
  }
}

TEST(BicycleInput, MissingSprintControlsReadAsShiftAndX) {
  BikeWorld w;
  w.LoadOrFail("BikeLab");
  w.Hold(Key::Shift);
  w.Frame(kFrame);
  EXPECT_TRUE(w.bike().sprintInput);
  EXPECT_FALSE(w.bike().sprintCramInput);
  // Release and hold fall between the same two frames, so a single frame has to drop one flag and
  // raise the other.
  w.Release(Key::Shift);
  w.Hold(Key::X);
  w.Frame(kFrame);
  EXPECT_FALSE(w.bike().sprintInput);
  EXPECT_TRUE(w.bike().sprintCramInput);
}

// The frame body is kinematic here so that the recorded positions are the placed ones.
constexpr const char* kParked = R"("RigidBody": {"isKinematic": true})";

// With an increment of 3, the ten frames with counters 0 to 9 record at 0, 3, 6 and 9, which makes
// four samples.
TEST(BicycleRecording, SamplesEveryNthFrameWithPositionsRoundedHalfToEven) {
  BikeWorld w;
  // 0.125 and 0.375 are exact in binary, so scaled by 100 they land on true halves. A value such
  // as 0.115 would not be a tie and would not test the rounding rule.
  w.LoadLab("bicycle_allround",
            std::string("{") + kParked +
                R"(, "BicycleController": {"wayPointSystem": {"recordingState": "Record",
                     "frameIncrement": 3}}})",
            {0.125f, 0.33f, 0.375f});
  w.Hold(Key::Right);
  std::size_t expected = 0;
  for (int i = 0; i < 10; ++i) {
    w.Frame(kFrame);
    // The frame just run had counter frameCount() - 1 (0 for the first frame).
    if ((w.engine.time().frameCount() - 1) % 3 == 0) ++expected;
    // Checked after each frame, so a sample taken too early or too late fails at that frame
    // instead of evening out by the end.
    ASSERT_EQ(w.bike().wayPointSystem.movementInstructionSet.size(), expected) << "frame " << i;
  }
  const WayPointSystem& wp = w.bike().wayPointSystem;
  ASSERT_GE(expected, 3u);
  // 12.5 goes down to 12 and 37.5 up to 38: halves go to the even neighbour.
  const Vec3 first = wp.bicyclePositionTransform.front();
  EXPECT_FLOAT_EQ(first.x, 0.12f);
  EXPECT_FLOAT_EQ(first.y, 0.33f);
  EXPECT_FLOAT_EQ(first.z, 0.38f);
  // The recorded steering is already 1 in the first sample, although the smoothed axis has risen
  // by only about 0.083 in that frame.
  EXPECT_EQ(wp.movementInstructionSet.front(), (Vector2Int{1, 0}));
  for (const auto* list : {&wp.sprintInstructionSet, &wp.sprintInstructionSet2})
    EXPECT_EQ(list->size(), expected);
  EXPECT_EQ(wp.bicycleRotationTransform.size(), expected);
  EXPECT_EQ(wp.bHopInstructionSet.size(), expected);
}

// A ride scene keeps the bicycle inactive until it hands it over, and a crash takes it out for a
// while: the samples after such a gap must still sit at their frame's index for playback.
TEST(BicycleRecording, FramesTheBicycleSatOutKeepTheLaterSamplesOnTheirFrames) {
  BikeWorld w;
  w.LoadLab("bicycle_allround",
            std::string("{") + kParked +
                R"(, "BicycleController": {"wayPointSystem": {"recordingState": "Record"}}})");
  BicycleController& bike = w.bike();
  for (int i = 0; i < 3; ++i)
    w.Frame(kFrame);
  // Three active frames, four inactive ones and two active again make nine frames, and nine
  // samples are expected.
  bike.object().SetActive(false);
  for (int i = 0; i < 4; ++i)
    w.Frame(kFrame);
  bike.object().SetActive(true);
  w.Hold(Key::Right);
  w.Frame(kFrame);
  w.Frame(kFrame);
  const WayPointSystem& wp = w.bike().wayPointSystem;
  ASSERT_EQ(wp.movementInstructionSet.size(),
            static_cast<std::size_t>(w.engine.time().frameCount()));
  // Right is pressed only after the gap, yet samples 3 to 6, the frames sat out, must read 1 as
  // well: the gap is filled with the input found on return, not with the last one before it.
  for (std::size_t i = 0; i < wp.movementInstructionSet.size(); ++i)
    EXPECT_EQ(wp.movementInstructionSet[i].x, i < 3 ? 0 : 1) << "sample " << i;
  // The lists run in parallel, with one index standing for the same moment in each, so all must
  // have grown by the same amount over the gap.
  for (const std::size_t size : {wp.bicyclePositionTransform.size(),
                                 wp.bicycleRotationTransform.size(), wp.sprintInstructionSet.size(),
                                 wp.sprintInstructionSet2.size(), wp.bHopInstructionSet.size()})
    EXPECT_EQ(size, wp.movementInstructionSet.size());
}

TEST(BicycleRecording, PlaybackFollowsTheFrameCounterAndStopsOneSampleEarly) {
  BikeWorld w;
  // The data makes the played index visible. Each hop value is 10 plus its index, sprint is true
  // at odd indices, and only the last sample has no movement, so playing it would show up in the
  // acceleration axis.
  w.LoadLab("bicycle_allround", std::string("{") + kParked + R"(, "BicycleController":
      {"wayPointSystem": {"recordingState": "Playback", "frameIncrement": 2,
       "bicyclePositionTransform": [[0, 0.33, 1], [0, 0.33, 2], [0, 0.33, 3], [0, 0.33, 4],
                                    [0, 0.33, 5], [0, 0.33, 6]],
       "bicycleRotationTransform": [[0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0],
                                    [0, 0, 0]],
       "movementInstructionSet": [{"x": 1, "y": 1}, {"x": 1, "y": 1}, {"x": 1, "y": 1},
                                  {"x": 1, "y": 1}, {"x": 1, "y": 1}, {"x": 0, "y": 0}],
       "sprintInstructionSet": [false, true, false, true, false, true],
       "sprintInstructionSet2": [false, false, false, false, false, false],
       "bHopInstructionSet": [10, 11, 12, 13, 14, 15]}}})");
  BicycleController& b = w.bike();
  int lastPlayed = -1;
  for (int i = 0; i < 16; ++i) {
    w.Frame(kFrame);
    // Two frames share a sample: counters 0 and 1 play sample 0, and 8 and 9 play sample 4.
    const int64_t sample = (w.engine.time().frameCount() - 1) / 2;
    // From counter 10 on the index would be 5 or more, so lastPlayed stays at 4 and the inputs
    // must hold that sample's values, with a hop state of 14, to the end of the loop.
    if (sample < 5) lastPlayed = static_cast<int>(sample);
    ASSERT_GE(lastPlayed, 0);
    EXPECT_EQ(b.bunnyHopInputState, 10 + lastPlayed) << "frame " << i;
    EXPECT_EQ(b.sprintInput, lastPlayed % 2 == 1) << "frame " << i;
  }
  EXPECT_EQ(b.rawCustomAccelerationAxis, 1) << "the last sample is never played";
  EXPECT_GT(w.bikeObject().position().z, 0.5f) << "the frame is pulled towards the samples";
}

}  // namespace
}  // namespace bg::test
