/*
 * Checks how SDL input becomes the game's own: scancodes and controller buttons turn into Key
 * values, raw stick readings into the range -1 to 1, and stick events pass through
 * ControllerSticks into the axes of an InputState.
 */
#include "engine/render/sdl_input.h"

#include <gtest/gtest.h>

#include "engine/input/input_state.h"

namespace bg {
namespace {

TEST(SdlInput, KeysAndControllerButtonsMapToTheGameKeys) {
  // Q stands for a key the game does not use: it must give Key::Unknown.
  const std::pair<SDL_Scancode, Key> keys[] = {
      {SDL_SCANCODE_UP, Key::Up},         {SDL_SCANCODE_W, Key::W},
      {SDL_SCANCODE_D, Key::D},           {SDL_SCANCODE_X, Key::X},
      {SDL_SCANCODE_SPACE, Key::Space},   {SDL_SCANCODE_KP_ENTER, Key::Return},
      {SDL_SCANCODE_ESCAPE, Key::Escape}, {SDL_SCANCODE_LSHIFT, Key::Shift},
      {SDL_SCANCODE_F11, Key::F11},       {SDL_SCANCODE_Q, Key::Unknown},
  };
  for (auto [code, key] : keys)
    EXPECT_EQ(KeyFromScancode(code), key) << code;
  const std::pair<SDL_GameControllerButton, Key> buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, Key::Space},
      {SDL_CONTROLLER_BUTTON_X, Key::X},
      {SDL_CONTROLLER_BUTTON_B, Key::Return},
      {SDL_CONTROLLER_BUTTON_START, Key::Escape},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::Shift},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
      {SDL_CONTROLLER_BUTTON_Y, Key::Unknown},
  };
  for (auto [button, key] : buttons)
    EXPECT_EQ(KeyFromControllerButton(button), key) << button;
}

TEST(SdlInput, StickValuesHaveADeadZoneAndReachFullScale) {
  EXPECT_EQ(StickValue(0), 0);
  EXPECT_EQ(StickValue(3000), 0);  // resting sticks drift a little
  // SDL's range is lopsided, -32768 to 32767, yet both ends must give full scale.
  EXPECT_FLOAT_EQ(StickValue(32767), 1);
  EXPECT_FLOAT_EQ(StickValue(-32768), -1);
  EXPECT_GT(StickValue(6000), 0);
  // Plain division would give 6000 / 32767, about 0.18, so the value has to be rescaled from the
  // edge of the dead zone.
  EXPECT_LT(StickValue(6000), 0.1f) << "no jump at the dead zone's edge";
}

TEST(SdlInput, SticksFeedTheAxesWithUpPositive) {
  InputState input;
  ControllerSticks sticks;
  input.BeginFrame();
  // SDL counts up as negative on a stick's Y axis, so the sign is flipped: -32768 becomes 1 on
  // Vertical.
  EXPECT_TRUE(sticks.Apply(SDL_CONTROLLER_AXIS_LEFTY, -32768, input));  // pushed up
  EXPECT_TRUE(sticks.Apply(SDL_CONTROLLER_AXIS_LEFTX, 32767, input));
  // A trigger is not a stick: Apply returns false, and both axes below still read 1.
  EXPECT_FALSE(sticks.Apply(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, input));
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 1);
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 1);
  sticks.Apply(SDL_CONTROLLER_AXIS_LEFTY, 0, input);
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), 0);
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), 1) << "the other axis is kept";
}

}  // namespace
}  // namespace bg
