// Key names as a player reads them, and texts that name the keys in force.
#include <cctype>

#include "platform/input.h"

namespace bg {
namespace {

// A binding slot holding either of these values counts as empty.
bool IsKey(Key key) {
  return key != Key::Unknown && key != Key::Count;
}

Key FirstKey(ControlKeys keys) {
  // With both slots empty this returns the second, which KeyLabel turns into "none".
  return IsKey(keys.first) ? keys.first : keys.second;
}

// The control a placeholder's name stands for; false for any other name.
bool ControlNamed(std::string_view name, Control& control) {
  for (int c = 0; c < kControlCount; ++c) {
    if (ControlName(static_cast<Control>(c)) != name) continue;
    control = static_cast<Control>(c);
    return true;
  }
  // `control` is left unwritten here, so callers may read it only after true.
  return false;
}

// "WASD" while the four walking keys are single letters, else "I, J, K, L".
std::string MoveKeys(const Input& input) {
  // This order makes the default keys spell WASD.
  const Control order[] = {Control::Pedal, Control::SteerLeft, Control::Brake, Control::SteerRight};
  std::string joined, listed;
  bool letters = true;
  for (Control c : order) {
    const std::string label = KeyLabel(FirstKey(input.KeysOf(c)));
    // Digits, symbols and longer labels all fail the test, so a single such key switches the whole
    // text to the list: "Up, Left, Down, Right". The cast is needed because isalpha is undefined
    // for negative char values.
    letters = letters && label.size() == 1 && std::isalpha(static_cast<unsigned char>(label[0]));
    joined += label;
    listed += (listed.empty() ? "" : ", ") + label;
  }
  return letters ? joined : listed;
}

// What one placeholder's name (the text between the braces) stands for; false when it names
// nothing.
bool Expand(std::string_view name, const Input& input, std::string& out) {
  if (name == "move") {
    out += MoveKeys(input);
    return true;
  }
  // A trailing '+' asks for both keys: by default "pedal+" gives "W or Up" and "pedal" gives "W".
  // The suffix does not work with "move", which is compared before it is stripped.
  const bool all = !name.empty() && name.back() == '+';
  if (all) name.remove_suffix(1);
  Control control;
  // Nothing has been added to `out` yet, so the caller can copy the placeholder instead.
  if (!ControlNamed(name, control)) return false;
  const ControlKeys keys = input.KeysOf(control);
  out += all ? KeysLabel(keys) : KeyLabel(FirstKey(keys));
  return true;
}

}  // namespace

std::string KeyLabel(Key key) {
  switch (key) {
    case Key::Unknown:
    case Key::Count:
      return "none";
    case Key::Shift:
      return "Shift";
    case Key::RightShift:
      return "Right shift";
    case Key::RightCtrl:
      return "Right Ctrl";
    case Key::RightAlt:
      return "Right Alt";
    case Key::PageUp:
      return "Page up";
    case Key::PageDown:
      return "Page down";
    case Key::LeftBracket:
      return "[";
    case Key::RightBracket:
      return "]";
    case Key::Semicolon:
      return ";";
    case Key::Apostrophe:
      return "'";
    case Key::Comma:
      return ",";
    case Key::Period:
      return ".";
    case Key::Slash:
      return "/";
    case Key::Backslash:
      return "\\";
    case Key::Grave:
      return "`";
    case Key::Minus:
      return "-";
    case Key::Equals:
      return "=";
    default:
      break;
  }
  std::string name(KeyName(key));
  // "Keypad" is six characters long, so "Keypad7" becomes "Keypad 7".
  if (name.starts_with("Keypad")) return "Keypad " + name.substr(6);
  return name;
}

std::string KeysLabel(ControlKeys keys) {
  if (!IsKey(keys.first) && !IsKey(keys.second)) return "none";
  if (!IsKey(keys.second)) return KeyLabel(keys.first);
  if (!IsKey(keys.first)) return KeyLabel(keys.second);
  return KeyLabel(keys.first) + " or " + KeyLabel(keys.second);
}

// Copies the text in pieces, replacing each placeholder: "Press {hop}" becomes "Press Space" with
// the default keys. Inserted labels are not scanned again.
std::string WithKeysInForce(std::string_view text, const Input& input) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const std::size_t open = text.find('{');
    const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
    // Without an opening brace, or without a closing one after it, the rest is plain text and is
    // appended after the loop.
    if (close == std::string_view::npos) break;
    out += text.substr(0, open);
    // An unknown name stays in the text with its braces.
    if (!Expand(text.substr(open + 1, close - open - 1), input, out))
      out += text.substr(open, close - open + 1);
    text.remove_prefix(close + 1);
  }
  out += text;
  return out;
}

// Builds the text again only when the source or a binding has changed. The returned reference is
// to the stored text, which the next rebuild overwrites, so alternating between two texts on one
// object rebuilds on every call.
const std::string& KeysInForceText::For(std::string_view text, const Input& input) {
  bool same = made_ && source_ == text;
  // All controls are compared, even those the text does not mention, so no placeholder has to be
  // parsed to find out whether the text is stale.
  for (int c = 0; c < kControlCount && same; ++c)
    same = keys_[static_cast<std::size_t>(c)] == input.KeysOf(static_cast<Control>(c));
  if (same) return text_;
  source_.assign(text);
  for (int c = 0; c < kControlCount; ++c)
    keys_[static_cast<std::size_t>(c)] = input.KeysOf(static_cast<Control>(c));
  text_ = WithKeysInForce(text, input);
  made_ = true;
  return text_;
}

}  // namespace bg
