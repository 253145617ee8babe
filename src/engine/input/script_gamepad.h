// A gamepad that input scripts press ({"pad": "b", "down": true}, {"pad": "lefty", "value": -1}).
// In a window it is an SDL virtual joystick: its buttons and sticks reach the game as SDL game
// controller events through the event pump, the path a real pad takes (the window test drives
// the game with it). Without a window it sets the input state as the pump would, so a script
// means the same in both.
#pragma once

#include <SDL.h>

#include <array>
#include <string>
#include <string_view>

#include "engine/input/controller_sticks.h"

namespace bg {

class InputState;

class ScriptGamepad {
 public:
  explicit ScriptGamepad(InputState& input) : input_(input) {}
  ~ScriptGamepad();
  ScriptGamepad(const ScriptGamepad&) = delete;
  ScriptGamepad& operator=(const ScriptGamepad&) = delete;

  // Plugs the virtual joystick in (SDL's joystick subsystem must be running: the window's event
  // pump starts it). False with `error` when SDL refuses; presses then go to the input state.
  bool AttachVirtual(std::string& error);
  bool attached() const { return joystick_ != nullptr; }

  // A press and its release within one frame (a tap shorter than a frame on a slow machine)
  // would leave the virtual joystick as SDL last saw it, so the press was lost: the release
  // waits for the next Flush.
  void SetButton(SDL_GameControllerButton button, bool down);
  // Once a frame, after the window's event pump has seen this frame's presses.
  void Flush();
  void SetAxis(SDL_GameControllerAxis axis, float value);  // -1..1; y axes point down

  // SDL's own names: "a", "b", "x", "y", "back", "start", "leftshoulder", "dpup", ...; "leftx",
  // "lefty", "rightx", "righty", "lefttrigger", "righttrigger".
  static bool ButtonFromName(std::string_view name, SDL_GameControllerButton& button);
  static bool AxisFromName(std::string_view name, SDL_GameControllerAxis& axis);

 private:
  InputState& input_;
  SDL_Joystick* joystick_ = nullptr;
  int deviceIndex_ = -1;
  ControllerSticks sticks_;  // without the virtual joystick
  std::array<bool, SDL_CONTROLLER_BUTTON_MAX> downSincePump_{};
  std::array<bool, SDL_CONTROLLER_BUTTON_MAX> releaseLater_{};
};

}  // namespace bg
