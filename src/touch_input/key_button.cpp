#include "touch_input/key_button.h"

#include <algorithm>

#include "platform/ui.h"

namespace bg {

void KeyButton::Describe(Fields<KeyButton>& f) {
  // The name is the base's member, seen as one of this type's.
  f("inputName", static_cast<std::string KeyButton::*>(&KeyButton::inputName));
  f("keys", &KeyButton::keys);
}

void KeyButton::OnCreate() {
  const Input* input = engine().services().input;
  active_ = input && !input->touchMode();
  if (active_) VirtualButton::OnCreate();
}

void KeyButton::OnFrame() {
  if (!active_) return;
  const Input& input = *engine().services().input;
  SetPressed(std::any_of(keys.begin(), keys.end(), [&](Key k) { return input.GetKey(k); }));
  VirtualButton::OnFrame();
}

}  // namespace bg
