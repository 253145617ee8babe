// A gamepad that input scripts press ({"pad": "b", "down": true}, {"pad": "lefty", "value": -1}).
// In a window it is an SDL virtual joystick: its buttons and sticks reach the game as SDL game
// controller events through the event pump, the path a real pad takes (the window test drives
// the game with it). Without a window it sets the input state as the pump would, so a script
// means the same in both.
#pragma once

#include <SDL.h>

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

  void SetButton(SDL_GameControllerButton button, bool down);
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
};

}  // namespace bg
