/*
 * Checks how raw controller stick readings become axis values, first in StickValue alone and then
 * through ControllerSticks into an InputState.
 */
#include "engine/input/controller_sticks.h"

#include <gtest/gtest.h>

#include "engine/input/input_state.h"

namespace bg {
namespace {

// Raw readings are signed 16-bit numbers with uneven ends, yet both 32767 and -32768 must give
// full scale.
TEST(ControllerSticks, StickValuesHaveADeadZoneAndReachFullScale) {
  EXPECT_EQ(StickValue(0), 0);
  EXPECT_EQ(StickValue(3000), 0);  // resting sticks drift a little
  EXPECT_FLOAT_EQ(StickValue(32767), 1);
  EXPECT_FLOAT_EQ(StickValue(-32768), -1);
  // Without rescaling from the dead zone's edge, 6000 / 32767 would give about 0.18 and break the
  // bound below.
  EXPECT_GT(StickValue(6000), 0);
  EXPECT_LT(StickValue(6000), 0.1f) << "no jump at the dead zone's edge";
}

// SDL reports a stick pushed up as negative, so the sign is turned. Apply returns false for the
// trigger, which feeds neither axis.
TEST(ControllerSticks, SticksFeedTheAxesWithUpPositive) {
  InputState input;
  ControllerSticks sticks;
  input.BeginFrame();
  EXPECT_TRUE(sticks.Apply(SDL_CONTROLLER_AXIS_LEFTY, -32768, input));  // pushed up
  EXPECT_TRUE(sticks.Apply(SDL_CONTROLLER_AXIS_LEFTX, 32767, input));
  EXPECT_FALSE(sticks.Apply(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, input));
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 1);
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 1);
  sticks.Apply(SDL_CONTROLLER_AXIS_LEFTY, 0, input);
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 0);
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 1) << "the other axis is kept";
}

}  // namespace
}  // namespace bg
