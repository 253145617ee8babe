// The rules of the key bindings a player edits: which key each control has, which keys keep a
// meaning of their own, what a key already does, and how one moves without two controls ever
// sharing a key.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/input.h"

namespace bg {

using KeyTable = std::array<ControlKeys, kControlCount>;

KeyTable DefaultKeyTable();
KeyTable KeysInForce(const Input& input);
void ApplyKeys(Input& input, const KeyTable& keys);
ControlKeys& KeysOf(KeyTable& table, Control control);
const ControlKeys& KeysOf(const KeyTable& table, Control control);
// Place 0 or 1 of a control's two keys.
Key& KeyAt(ControlKeys& keys, int place);

// Keys that mean something no control stands for (F1 the developer overlay, F11 fullscreen, the
// walking keys F, E, Tab and Ctrl), said as "flies on foot"; "" for any other key.
std::string_view FixedUseOf(Key key);

// What a key does now, seen from one control's place that would take it.
struct KeyUse {
  enum class Kind { Free, SameControl, OtherControl, Fixed };
  Kind kind = Kind::Free;
  Control control = Control::Pedal;  // SameControl, OtherControl: the one holding the key
  int place = 0;
  std::string_view fixedUse;  // Fixed
};
KeyUse UseOf(const KeyTable& table, Key key, Control forControl);

// Gives `key` to a control's place. A place that held the key takes the key this place had, so a
// move between controls is a swap and no control silently loses its key. A fixed key is refused
// (false, nothing changes).
bool PutKey(KeyTable& table, Control control, int place, Key key);

// "Pedal", "Brake / reverse", ... as the settings panel and the hints name the controls.
std::string_view ControlLabel(Control control);

// The stored text of a control's keys: names as input scripts spell them, comma-separated ("W,Up",
// "" none), and back; false with `why` for a name that is no key, a fixed key, a key given twice
// or more than two keys.
std::string KeysText(ControlKeys keys);
bool ParseKeysText(std::string_view text, ControlKeys& keys, std::string& why);

}  // namespace bg
