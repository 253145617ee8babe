// Translation of SDL keyboard, mouse and game controller events into the input state.
#pragma once

#include <SDL.h>

#include "platform/input.h"

namespace bg {

class InputState;

// Key::Unknown for keys the game does not use. Scancodes, so WASD sit where they are on any
// keyboard layout.
Key KeyFromScancode(SDL_Scancode code);
// Game controller buttons as the keys they stand for (A = Space, X = X, B = Return,
// Start = Escape, left shoulder = Shift, the d-pad = arrows); Key::Unknown otherwise.
Key KeyFromControllerButton(SDL_GameControllerButton button);
// A stick axis in -1..1 with a dead zone round the centre; SDL's y axes point down, so callers
// negate y for "up is positive".
float StickValue(Sint16 raw);

// "Mouse X" / "Mouse Y" per pixel of pointer movement.
inline constexpr float kMouseAxisPerPixel = 0.1f;

// Gamepad sticks, kept between events because SDL reports one axis at a time.
class ControllerSticks {
 public:
  // Applies an axis event to `input`; false for axes that are not sticks (triggers).
  bool Apply(SDL_GameControllerAxis axis, Sint16 value, InputState& input);

 private:
  float leftX_ = 0, leftY_ = 0, rightX_ = 0, rightY_ = 0;
};

}  // namespace bg
