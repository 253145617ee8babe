/*
 * Plays a script's button and stick commands by one of two routes. Once AttachVirtual has opened a
 * virtual joystick, commands change that joystick and SDL makes events of them. Otherwise they go
 * straight to the input state, with the key map and dead zone the event pump uses. With the
 * joystick, Flush has to follow the pump each frame, because it sends the releases that SetButton
 * put off.
 */
#include "engine/input/script_gamepad.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input_state.h"
#include "engine/input/sdl_key_map.h"

namespace bg {

ScriptGamepad::~ScriptGamepad() {
  if (!joystick_) return;
  SDL_JoystickClose(joystick_);
  SDL_JoystickDetachVirtual(deviceIndex_);
}

// Every button and axis of a game controller, in SDL's order: SDL then maps the virtual
// joystick's button i to controller button i, so no mapping of our own is needed.
bool ScriptGamepad::AttachVirtual(std::string& error) {
  if (joystick_) return true;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  // One bit for each axis: 6 axes give 0x3f.
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.name = "Script gamepad";
  deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
  if (deviceIndex_ >= 0) joystick_ = SDL_JoystickOpen(deviceIndex_);
  if (joystick_) return true;
  error = std::string("the script's gamepad: ") + SDL_GetError();
  // The device may be attached and yet fail to open; it is detached so that a later call can start
  // afresh. The error text is taken first, as this call could change it.
  if (deviceIndex_ >= 0) SDL_JoystickDetachVirtual(deviceIndex_);
  deviceIndex_ = -1;
  return false;
}

void ScriptGamepad::SetButton(SDL_GameControllerButton button, bool down) {
  if (joystick_) {
    const auto i = static_cast<std::size_t>(button);
    if (i >= downSincePump_.size()) return;
    // Only a press made since the last Flush delays its release; a button held from an earlier
    // frame goes up at once.
    if (!down && downSincePump_[i]) {
      releaseLater_[i] = true;
      return;
    }
    // A new press cancels a waiting release, so down, up, down within one frame ends with the
    // button held.
    releaseLater_[i] = false;
    downSincePump_[i] = down;
    SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    return;
  }
  const Key key = KeyFromControllerButton(button);
  if (key != Key::Unknown) input_.SetKey(key, down);
  if (down) input_.UseMode(InputMode::Gamepad);
}

void ScriptGamepad::Flush() {
  for (std::size_t i = 0; i < releaseLater_.size(); ++i) {
    downSincePump_[i] = false;
    // Set only while a joystick is attached, so the call below has one to act on.
    if (!releaseLater_[i]) continue;
    releaseLater_[i] = false;
    SDL_JoystickSetVirtualButton(joystick_, static_cast<int>(i), SDL_RELEASED);
  }
}

void ScriptGamepad::SetAxis(SDL_GameControllerAxis axis, float value) {
  const float v = std::clamp(value, -1.0f, 1.0f);
  // 0.5 becomes 16384 and -1 becomes -32767.
  const auto raw = static_cast<Sint16>(std::lround(v * 32767));
  if (joystick_) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, raw);
    return;
  }
  sticks_.Apply(axis, raw, input_);
  if (StickValue(raw) != 0) input_.UseMode(InputMode::Gamepad);
}

bool ScriptGamepad::ButtonFromName(std::string_view name, SDL_GameControllerButton& button) {
  // The copy supplies the terminating null that a string_view need not have.
  button = SDL_GameControllerGetButtonFromString(std::string(name).c_str());
  return button != SDL_CONTROLLER_BUTTON_INVALID;
}

bool ScriptGamepad::AxisFromName(std::string_view name, SDL_GameControllerAxis& axis) {
  axis = SDL_GameControllerGetAxisFromString(std::string(name).c_str());
  return axis != SDL_CONTROLLER_AXIS_INVALID;
}

}  // namespace bg
