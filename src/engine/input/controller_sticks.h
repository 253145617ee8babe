// Gamepad sticks into the input state: a dead zone round the centre, and both axes of a stick
// kept between events because SDL reports one axis at a time.
#pragma once

#include <SDL.h>

namespace bg {

class InputState;

// A stick axis in -1..1 with a dead zone round the centre; SDL's y axes point down, so callers
// negate y for "up is positive".
float StickValue(Sint16 raw);

class ControllerSticks {
 public:
  // Applies an axis event to `input`; false for axes that are not sticks (triggers).
  bool Apply(SDL_GameControllerAxis axis, Sint16 value, InputState& input);

 private:
  float leftX_ = 0, leftY_ = 0, rightX_ = 0, rightY_ = 0;
};

}  // namespace bg
