// The program's own keys: a small table of keyboard key -> action, run when the key is pressed
// in a window (never from input scripts or gamepads). A component that needs one of these keys
// for the game claims it through Input::ClaimKey; while claimed, the binding rests. That is the
// seam for the pause panel: it claims Escape, and Escape stops quitting.
#pragma once

#include <array>

#include "platform/input.h"

namespace bg {

class InputState;

enum class AppAction {
  None,
  ToggleDevOverlay,
  ToggleFullscreen,
  Quit,
};

class KeyBindings {
 public:
  // F1 the developer overlay, F11 fullscreen, Escape quits.
  KeyBindings();

  // AppAction::None unbinds the key.
  void Bind(Key key, AppAction action);
  AppAction ActionFor(Key key) const;
  // What pressing `key` does now: its action, or none while a component claims the key.
  AppAction Resolve(Key key, const InputState& input) const;

 private:
  std::array<AppAction, static_cast<std::size_t>(Key::Count)> actions_{};
};

}  // namespace bg
