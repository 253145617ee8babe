/*
 * Looks actions up in an array indexed by key code, behind one shared range test, so Unknown and
 * Count read as None and binding them does nothing.
 */
#include "app/key_bindings.h"

#include "engine/input/input_state.h"

namespace bg {
namespace {

bool Bindable(Key key) {
  // Count is the array's size, so as an index it would land one past the end.
  return key != Key::Unknown && key != Key::Count;
}

}  // namespace

KeyBindings::KeyBindings() {
  Bind(Key::F1, AppAction::ToggleDevOverlay);
  Bind(Key::F11, AppAction::ToggleFullscreen);
  Bind(Key::Escape, AppAction::Quit);
}

void KeyBindings::Bind(Key key, AppAction action) {
  if (Bindable(key)) actions_[static_cast<std::size_t>(key)] = action;
}

AppAction KeyBindings::ActionFor(Key key) const {
  return Bindable(key) ? actions_[static_cast<std::size_t>(key)] : AppAction::None;
}

AppAction KeyBindings::Resolve(Key key, const InputState& input) const {
  return Bindable(key) && input.claimed(key) ? AppAction::None : ActionFor(key);
}

}  // namespace bg
