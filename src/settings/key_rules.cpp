/*
 * Holds the key-binding rules as plain functions over a KeyTable, an array indexed by the
 * Control's numeric value. The usual path is to copy the keys in force, ask what a key already
 * does, place it in the copy, and apply the whole table to Input. The text functions turn one
 * control's keys into their stored form and back, refusing fixed keys just as PutKey does.
 */
#include "settings/key_rules.h"

namespace bg {
namespace {

// Indexed by Control, so the order must follow the enum; the assertion catches a wrong count but
// not a wrong order.
constexpr std::string_view kLabels[] = {
    "Pedal / forward", "Brake / back", "Steer left", "Steer right",     "Hop / jump",   "Wheelie",
    "Sprint / run",    "Camera",       "Reset",      "Mount / get off", "Pause / back",
};
static_assert(std::size(kLabels) == static_cast<std::size_t>(kControlCount));

bool IsKey(Key key) {
  return key != Key::Unknown && key != Key::Count;
}

}  // namespace

KeyTable DefaultKeyTable() {
  KeyTable table;
  for (int c = 0; c < kControlCount; ++c)
    table[static_cast<std::size_t>(c)] = DefaultKeysOf(static_cast<Control>(c));
  return table;
}

KeyTable KeysInForce(const Input& input) {
  KeyTable table;
  for (int c = 0; c < kControlCount; ++c)
    table[static_cast<std::size_t>(c)] = input.KeysOf(static_cast<Control>(c));
  return table;
}

void ApplyKeys(Input& input, const KeyTable& keys) {
  for (int c = 0; c < kControlCount; ++c)
    input.SetKeysOf(static_cast<Control>(c), keys[static_cast<std::size_t>(c)]);
}

ControlKeys& KeysOf(KeyTable& table, Control control) {
  return table[static_cast<std::size_t>(control)];
}

const ControlKeys& KeysOf(const KeyTable& table, Control control) {
  return table[static_cast<std::size_t>(control)];
}

Key& KeyAt(ControlKeys& keys, int place) {
  return place == 0 ? keys.first : keys.second;
}

// An empty result is how callers tell that a key is free to bind. Each text is a verb phrase
// because messages put the key's name in front: \"F11 switches fullscreen\".
std::string_view FixedUseOf(Key key) {
  switch (key) {
    case Key::F1:
      return "shows the developer overlay";
    case Key::F11:
      return "switches fullscreen";
    case Key::F:
      return "flies on foot";
    case Key::E:
      return "aims on foot";
    case Key::Tab:
      return "swaps the shoulder on foot";
    case Key::Ctrl:
      return "sinks while flying";
    default:
      return "";
  }
}

KeyUse UseOf(const KeyTable& table, Key key, Control forControl) {
  KeyUse use;
  if (!FixedUseOf(key).empty()) {
    use.kind = KeyUse::Kind::Fixed;
    use.fixedUse = FixedUseOf(key);
    return use;
  }
  for (int c = 0; c < kControlCount; ++c) {
    const ControlKeys& keys = table[static_cast<std::size_t>(c)];
    for (int place = 0; place < 2; ++place) {
      // Empty places hold Key::Unknown. Without the IsKey test, asking about Unknown would report
      // the first control with an empty place as its holder.
      if (!IsKey(key) || (place == 0 ? keys.first : keys.second) != key) continue;
      use.control = static_cast<Control>(c);
      use.place = place;
      use.kind = use.control == forControl ? KeyUse::Kind::SameControl : KeyUse::Kind::OtherControl;
      return use;
    }
  }
  return use;
}

bool PutKey(KeyTable& table, Control control, int place, Key key) {
  if (!FixedUseOf(key).empty()) return false;
  Key& target = KeyAt(KeysOf(table, control), place);
  const KeyUse use = UseOf(table, key, control);
  // The old holder must receive this place's key before `target` is overwritten. With W and Up on
  // one control, putting W in place 1 first moves Up to place 0 and gives Up, W.
  if (use.kind == KeyUse::Kind::SameControl || use.kind == KeyUse::Kind::OtherControl)
    KeyAt(KeysOf(table, use.control), use.place) = target;
  target = key;
  return true;
}

std::string_view ControlLabel(Control control) {
  return kLabels[static_cast<std::size_t>(control)];
}

std::string KeysText(ControlKeys keys) {
  std::string text;
  for (Key k : {keys.first, keys.second}) {
    // An empty place leaves no mark in the text, so a lone second key is written as \"Up\" and
    // parses back into the first place.
    if (!IsKey(k)) continue;
    if (!text.empty()) text += ',';
    text += KeyName(k);
  }
  return text;
}

bool ParseKeysText(std::string_view text, ControlKeys& keys, std::string& why) {
  ControlKeys parsed;
  int count = 0;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view name = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const Key key = KeyFromName(name);
    if (key == Key::Unknown) {
      why = "\"" + std::string(name) + "\" is not a key";
      return false;
    }
    if (!FixedUseOf(key).empty()) {
      why = std::string(name) + " " + std::string(FixedUseOf(key)) + " and is no control's key";
      return false;
    }
    if (parsed.Has(key)) {
      why = std::string(name) + " is given twice";
      return false;
    }
    // Checked before storing, since KeyAt treats any place but 0 as the second and a third key
    // would overwrite it.
    if (++count > 2) {
      why = "more than two keys";
      return false;
    }
    KeyAt(parsed, count - 1) = key;
    if (comma == std::string_view::npos) break;
    // After \"W,\" the rest is empty and the loop would simply end, so the dangling comma has to
    // be caught here.
    if (text.empty()) {
      why = "a key name is missing after the last comma";
      return false;
    }
  }
  // Written only once the whole text has passed, so a failed parse leaves the caller's keys
  // untouched.
  keys = parsed;
  return true;
}

}  // namespace bg
