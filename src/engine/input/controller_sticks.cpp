/*
 * Turns raw SDL axis values into -1..1 and hands both sticks to the input state, so an event on
 * one axis resends the last values of the other three.
 */
#include "engine/input/controller_sticks.h"

#include <cmath>

#include "engine/input/input_state.h"

namespace bg {

float StickValue(Sint16 raw) {
  constexpr float kDeadZone = 0.15f;
  // -32768 / 32767 falls just below -1, hence the lower bound.
  const float v = std::fmax(-1.0f, static_cast<float>(raw) / 32767.0f);
  const float magnitude = std::fabs(v);
  // Raw 16384 is about 0.5 here and gives (0.5 - 0.15) / 0.85, about 0.41.
  if (magnitude < kDeadZone) return 0;
  // Rescaled so that the value starts from 0 at the dead zone's edge instead of jumping.
  return std::copysign((magnitude - kDeadZone) / (1 - kDeadZone), v);
}

bool ControllerSticks::Apply(SDL_GameControllerAxis axis, Sint16 value, InputState& input) {
  const float v = StickValue(value);
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      leftX_ = v;
      break;
    case SDL_CONTROLLER_AXIS_LEFTY:
      leftY_ = -v;
      break;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      rightX_ = v;
      break;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      rightY_ = -v;
      break;
    default:
      return false;
  }
  input.SetLeftStick(leftX_, leftY_);
  input.SetRightStick(rightX_, rightY_);
  return true;
}

}  // namespace bg
