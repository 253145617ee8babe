/*
 * Checks the two lookups that turn SDL scancodes and controller buttons into the game's Key
 * values, each against a table of pairs, with Key::Unknown expected for inputs the game has no key
 * for.
 */
#include "engine/input/sdl_key_map.h"

#include <gtest/gtest.h>

namespace bg {
namespace {

TEST(SdlKeyMap, KeysAndControllerButtonsMapToTheGameKeys) {
  // Left and right Ctrl stay apart, and keypad digits differ from the top row, yet keypad Enter is
  // plain Return. SDL numbers the digit scancodes 1 to 9 and then 0, so both 0 and 9 are tried. W
  // stays W: this lookup knows nothing of bindings.
  const std::pair<SDL_Scancode, Key> keys[] = {
      {SDL_SCANCODE_UP, Key::Up},
      {SDL_SCANCODE_W, Key::W},
      {SDL_SCANCODE_D, Key::D},
      {SDL_SCANCODE_X, Key::X},
      {SDL_SCANCODE_SPACE, Key::Space},
      {SDL_SCANCODE_KP_ENTER, Key::Return},
      {SDL_SCANCODE_ESCAPE, Key::Escape},
      {SDL_SCANCODE_LSHIFT, Key::Shift},
      {SDL_SCANCODE_F11, Key::F11},
      {SDL_SCANCODE_Q, Key::Q},
      {SDL_SCANCODE_C, Key::C},
      {SDL_SCANCODE_R, Key::R},
      {SDL_SCANCODE_F, Key::F},
      {SDL_SCANCODE_E, Key::E},
      {SDL_SCANCODE_LCTRL, Key::Ctrl},
      {SDL_SCANCODE_RCTRL, Key::RightCtrl},
      {SDL_SCANCODE_0, Key::Num0},
      {SDL_SCANCODE_9, Key::Num9},
      {SDL_SCANCODE_KP_7, Key::Keypad7},
      {SDL_SCANCODE_GRAVE, Key::Grave},
      {SDL_SCANCODE_F12, Key::F12},
      {SDL_SCANCODE_CAPSLOCK, Key::Unknown},
      {SDL_SCANCODE_PRINTSCREEN, Key::Unknown},
  };
  for (auto [code, key] : keys)
    EXPECT_EQ(KeyFromScancode(code), key) << code;
  // Buttons share keys with the keyboard, so A is indistinguishable from the space bar once it is
  // mapped.
  const std::pair<SDL_GameControllerButton, Key> buttons[] = {
      {SDL_CONTROLLER_BUTTON_A, Key::Space},
      {SDL_CONTROLLER_BUTTON_X, Key::X},
      {SDL_CONTROLLER_BUTTON_B, Key::Return},
      {SDL_CONTROLLER_BUTTON_START, Key::Escape},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::Shift},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},
      {SDL_CONTROLLER_BUTTON_Y, Key::C},
      {SDL_CONTROLLER_BUTTON_BACK, Key::R},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::F},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, Key::E},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, Key::Tab},
      {SDL_CONTROLLER_BUTTON_GUIDE, Key::Unknown},
  };
  for (auto [button, key] : buttons)
    EXPECT_EQ(KeyFromControllerButton(button), key) << button;
}

}  // namespace
}  // namespace bg
