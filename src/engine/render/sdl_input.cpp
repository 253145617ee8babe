/*
 * Turns SDL key codes, controller buttons and stick readings into the engine's own keys and stick
 * positions. The two key functions are plain lookups without state, and controller buttons land on
 * the same keys as the keyboard, so both devices look alike to the code behind them. Stick events
 * pass through StickValue and are stored per axis in ControllerSticks, which then hands both
 * sticks to the input state.
 */
#include "engine/render/sdl_input.h"

#include <cmath>

#include "engine/input/input_state.h"

namespace bg {

Key KeyFromScancode(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_W:
      return Key::W;
    case SDL_SCANCODE_A:
      return Key::A;
    case SDL_SCANCODE_S:
      return Key::S;
    case SDL_SCANCODE_D:
      return Key::D;
    case SDL_SCANCODE_X:
      return Key::X;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    // Both Enter keys count as one.
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Return;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    // The right shift key falls through to Unknown.
    case SDL_SCANCODE_LSHIFT:
      return Key::Shift;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_F1:
      return Key::F1;
    case SDL_SCANCODE_F2:
      return Key::F2;
    case SDL_SCANCODE_F11:
      return Key::F11;
    default:
      return Key::Unknown;
  }
}

Key KeyFromControllerButton(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return Key::Space;
    case SDL_CONTROLLER_BUTTON_X:
      return Key::X;
    case SDL_CONTROLLER_BUTTON_B:
      return Key::Return;
    case SDL_CONTROLLER_BUTTON_START:
      return Key::Escape;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return Key::Shift;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Key::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Key::Right;
    default:
      return Key::Unknown;
  }
}

float StickValue(Sint16 raw) {
  constexpr float kDeadZone = 0.15f;
  // Sint16 reaches -32768, which would give slightly less than -1, hence the lower bound.
  const float v = std::fmax(-1.0f, static_cast<float>(raw) / 32767.0f);
  const float magnitude = std::fabs(v);
  // Past the zone, a raw 16384 is about 0.5 and comes out as (0.5 - 0.15) / 0.85, or 0.41; full
  // deflection still gives 1.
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
      // Leaves before the input state is touched.
      return false;
  }
  // The setters take x and y together, so the axis that did not move is sent again with its stored
  // value.
  input.SetLeftStick(leftX_, leftY_);
  input.SetRightStick(rightX_, rightY_);
  return true;
}

}  // namespace bg
