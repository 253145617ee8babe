/*
 * Keeps one map of buttons and one of sticks, and answers input queries by finding the name and
 * handing the question to the control stored there. Controls enter the maps when they are created
 * and are blanked out when destroyed. The pointers are borrowed, so Forget has to run before a
 * control's memory goes; nothing here locks, so calls must come from one thread.
 */
#include "touch_input/virtual_input.h"

#include <functional>
#include <map>
#include <string>

#include "touch_input/virtual_analog.h"
#include "touch_input/virtual_button.h"

namespace bg {
namespace {

// Transparent comparison: readers look names up every frame without building a string.
template <class Control>
using NameMap = std::map<std::string, Control*, std::less<>>;

// Built on the first call, so registering does not depend on the order of static initialisation.
NameMap<VirtualButton>& Buttons() {
  static NameMap<VirtualButton> buttons;
  return buttons;
}

NameMap<VirtualAnalog>& Analogs() {
  static NameMap<VirtualAnalog> analogs;
  return analogs;
}

template <class Control>
void Put(NameMap<Control>& map, std::string_view name, Control* control) {
  auto it = map.find(name);
  if (it == map.end())
    map.emplace(std::string(name), control);
  else
    it->second = control;
}

template <class Control>
Control* Lookup(const NameMap<Control>& map, std::string_view name) {
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second;
}

// Matches the address, not the name: a stick can sit under three names, and a name since taken
// over by a newer control has to keep its new owner.
template <class Control>
void Empty(NameMap<Control>& map, const Control& control) {
  for (auto& entry : map) {
    if (entry.second == &control) entry.second = nullptr;
  }
}

}  // namespace

void VirtualInput::RegisterButton(std::string_view name, VirtualButton* button) {
  Put(Buttons(), name, button);
}

void VirtualInput::RegisterAnalog(std::string_view name, VirtualAnalog* stick) {
  Put(Analogs(), name, stick);
}

float VirtualInput::GetAxis(std::string_view name) {
  if (const VirtualAnalog* stick = Lookup(Analogs(), name)) return stick->GetAxis(name);
  return 0;
}

float VirtualInput::GetAxisRaw(std::string_view name) {
  if (const VirtualAnalog* stick = Lookup(Analogs(), name)) {
    // A stick is also listed under its button name; unpressed it gives 0 there and must not hide a
    // held button of that name.
    const float value = stick->GetAxisRaw(name);
    if (value != 0) return value;
  }
  if (const VirtualButton* button = Lookup(Buttons(), name)) return button->Get() ? 1.0f : 0.0f;
  return 0;
}

bool VirtualInput::GetButton(std::string_view name) {
  const VirtualButton* button = Lookup(Buttons(), name);
  if (button && button->Get()) return true;
  const VirtualAnalog* stick = Lookup(Analogs(), name);
  return stick && stick->GetButton(name);
}

bool VirtualInput::GetButtonDown(std::string_view name) {
  const VirtualButton* button = Lookup(Buttons(), name);
  return button && button->GetDown();
}

void VirtualInput::Forget(const VirtualButton& button) {
  Empty(Buttons(), button);
}

void VirtualInput::Forget(const VirtualAnalog& stick) {
  Empty(Analogs(), stick);
}

}  // namespace bg
