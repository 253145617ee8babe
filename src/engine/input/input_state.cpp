/*
 * Holds the keys, sticks, mouse movement and modal layers that the game queries each frame. A
 * keyboard key goes through route_, which is built from the bindings, to a game key, and SetKey
 * then updates held_, pressed_ and released_. BeginFrame clears the per-frame flags and the mouse
 * movement, so it has to run before the frame's input is fed in. While a modal layer is open, the
 * plain key and axis queries give nothing; only queries naming the top layer's owner or root get
 * through.
 */
#include "engine/input/input_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bg {
namespace {

// A name's position is its key's numeric value, so a new name goes at the place its key has in the
// enum. The assert below catches a wrong count but not a wrong order.
constexpr std::string_view kKeyNames[] = {
    "Unknown",     "Up",
    "Down",        "Left",
    "Right",       "W",
    "A",           "S",
    "D",           "X",
    "C",           "R",
    "Space",       "Return",
    "Escape",      "Shift",
    "Tab",         "F1",
    "F2",          "F11",
    "F",           "E",
    "Ctrl",        "B",
    "G",           "H",
    "I",           "J",
    "K",           "L",
    "M",           "N",
    "O",           "P",
    "Q",           "T",
    "U",           "V",
    "Y",           "Z",
    "0",           "1",
    "2",           "3",
    "4",           "5",
    "6",           "7",
    "8",           "9",
    "F3",          "F4",
    "F5",          "F6",
    "F7",          "F8",
    "F9",          "F10",
    "F12",         "RightShift",
    "RightCtrl",   "Alt",
    "RightAlt",    "Backspace",
    "Insert",      "Delete",
    "Home",        "End",
    "PageUp",      "PageDown",
    "Minus",       "Equals",
    "LeftBracket", "RightBracket",
    "Semicolon",   "Apostrophe",
    "Comma",       "Period",
    "Slash",       "Backslash",
    "Grave",       "Keypad0",
    "Keypad1",     "Keypad2",
    "Keypad3",     "Keypad4",
    "Keypad5",     "Keypad6",
    "Keypad7",     "Keypad8",
    "Keypad9",
};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count));

struct ControlInfo {
  std::string_view name;
  Key gameKey;
  ControlKeys defaults;
};

// Indexed by Control, so the rows follow the enum's order. gameKey is what the game reads; the
// braces hold the keyboard keys that press it by default.
constexpr ControlInfo kControlTable[] = {
    {"pedal", Key::Up, {Key::W, Key::Up}},
    {"brake", Key::Down, {Key::S, Key::Down}},
    {"steerLeft", Key::Left, {Key::A, Key::Left}},
    {"steerRight", Key::Right, {Key::D, Key::Right}},
    {"hop", Key::Space, {Key::Space}},
    {"wheelie", Key::X, {Key::X}},
    {"sprint", Key::Shift, {Key::Shift}},
    {"camera", Key::C, {Key::C}},
    {"reset", Key::R, {Key::R}},
    {"mount", Key::Return, {Key::Return}},
    {"pause", Key::Escape, {Key::Escape}},
};
static_assert(std::size(kControlTable) == static_cast<std::size_t>(Control::Count));

const ControlInfo& Info(Control c) {
  return kControlTable[static_cast<std::size_t>(c)];
}

bool IsKey(Key key) {
  return key != Key::Unknown && key != Key::Count;
}

}  // namespace

Key KeyFromName(std::string_view name) {
  for (std::size_t i = 1; i < std::size(kKeyNames); ++i) {
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  }
  return Key::Unknown;
}

std::string_view KeyName(Key key) {
  // Key::Count would index one past the table, so it gets the name of Unknown.
  return IsKey(key) ? kKeyNames[static_cast<std::size_t>(key)] : kKeyNames[0];
}

std::string_view ControlName(Control control) {
  return Info(control).name;
}

Key GameKeyOf(Control control) {
  return Info(control).gameKey;
}

ControlKeys DefaultKeysOf(Control control) {
  return Info(control).defaults;
}

InputState::InputState() {
  for (int c = 0; c < kControlCount; ++c)
    bindings_[static_cast<std::size_t>(c)] = DefaultKeysOf(static_cast<Control>(c));
  RebuildRoutes();
}

void InputState::BeginFrame() {
  pressed_.fill(false);
  released_.fill(false);
  keyboardPressed_.fill(false);
  firstKeyboardKey_ = Key::Unknown;
  mouseX_ = mouseY_ = 0;
}

void InputState::SetKey(Key key, bool down) {
  if (!IsKey(key)) return;
  std::size_t i = Index(key);
  // Only a change counts, so a repeated press does not raise pressed_ again. A press and release
  // within one frame leave both flags set and held_ false.
  if (held_[i] == down) return;
  held_[i] = down;
  (down ? pressed_ : released_)[i] = true;
}

// A key remembers the game key it pressed, so that moving a binding while the key is held still
// releases what it pressed; a game key held by two keyboard keys stays down until both are up.
Key InputState::SetKeyboardKey(Key key, bool down) {
  if (!IsKey(key)) return Key::Unknown;
  const std::size_t i = Index(key);
  // After ReleaseAllKeys the real release of a key still arrives; it finds the key already up and
  // stops here.
  if (keyboardHeld_[i] == down) return Key::Unknown;
  keyboardHeld_[i] = down;
  if (!down) {
    const Key game = std::exchange(pressing_[i], Key::Unknown);
    // With W and Up both holding the game key Up, the count is 2; letting go of W leaves 1 and the
    // game key stays down. A key that went down while captured has Unknown in pressing_ and
    // releases nothing.
    if (IsKey(game) && --pressedBy_[Index(game)] == 0) SetKey(game, false);
    return Key::Unknown;
  }
  // Recorded before the capture check, so the keyboard queries still report the key while the game
  // gets nothing.
  keyboardPressed_[i] = true;
  mode_ = InputMode::Keyboard;
  if (firstKeyboardKey_ == Key::Unknown) firstKeyboardKey_ = key;
  if (captured_) return Key::Unknown;
  const Key game = route_[i];
  pressing_[i] = game;
  // The game key goes down with its first holder only, but it is returned for later holders too.
  if (IsKey(game) && pressedBy_[Index(game)]++ == 0) SetKey(game, true);
  return game;
}

void InputState::ReleaseAllKeys() {
  // Keyboard keys go first, so that pressing_ and pressedBy_ unwind to empty. The second pass then
  // lifts what SetKey pressed directly. Lifting only the game keys would leave stale counts, and
  // the next keyboard press would not reach the game.
  for (std::size_t k = 0; k < kKeys; ++k)
    SetKeyboardKey(static_cast<Key>(k), false);
  for (std::size_t k = 0; k < kKeys; ++k)
    SetKey(static_cast<Key>(k), false);
}

bool InputState::GetKeyDownIn(const Object* root, Key key) const {
  return Reaches(root) && pressed_[Index(key)];
}

bool InputState::GetKeyboardKeyDownIn(const Object* root, Key key) const {
  return Reaches(root) && keyboardPressed_[Index(key)];
}

Key InputState::keyboardKeyPressedIn(const Object* root) const {
  return Reaches(root) ? firstKeyboardKey_ : Key::Unknown;
}

ControlKeys InputState::KeysOf(Control control) const {
  return bindings_[static_cast<std::size_t>(control)];
}

void InputState::SetKeysOf(Control control, ControlKeys keys) {
  bindings_[static_cast<std::size_t>(control)] = keys;
  // Keys held now keep their entry in pressing_, so the new routes affect only later presses.
  RebuildRoutes();
}

void InputState::RebuildRoutes() {
  for (std::size_t k = 0; k < kKeys; ++k)
    route_[k] = static_cast<Key>(k);
  route_[Index(Key::Unknown)] = Key::Unknown;
  for (const ControlInfo& c : kControlTable) {
    for (Key k : {c.defaults.first, c.defaults.second})
      if (IsKey(k)) route_[Index(k)] = Key::Unknown;
  }
  for (std::size_t c = 0; c < kControls; ++c) {
    for (Key k : {bindings_[c].first, bindings_[c].second})
      if (IsKey(k)) route_[Index(k)] = kControlTable[c].gameKey;
  }
}

void InputState::ClaimKey(Key key) {
  if (IsKey(key)) ++claims_[Index(key)];
}

void InputState::UnclaimKey(Key key) {
  if (!IsKey(key)) return;
  int& claims = claims_[Index(key)];
  // Stopping at 0 keeps a surplus release from cancelling out the next claim.
  if (claims > 0) --claims;
}

void InputState::AddMouseDelta(float dx, float dy) {
  mouseX_ += dx;
  mouseY_ += dy;
}

void InputState::SetLeftStick(float x, float y) {
  leftX_ = x;
  leftY_ = y;
}

void InputState::SetRightStick(float x, float y) {
  rightX_ = x;
  rightY_ = y;
}

void InputState::SetLook(float sensitivity, bool invertVertical) {
  // NaN, infinity, zero and negative values leave the old sensitivity in place, while the
  // inversion is still applied.
  if (std::isfinite(sensitivity) && sensitivity > 0) lookSensitivity_ = sensitivity;
  lookInverted_ = invertVertical;
}

void InputState::OpenModal(const void* owner, const Object* root) {
  // An owner has at most one layer: opening again moves it to the top with its new root.
  CloseModal(owner);
  layers_.push_back({owner, root});
}

void InputState::CloseModal(const void* owner) {
  // The owner's layer may lie below others, which then stay open; an owner without a layer changes
  // nothing.
  std::erase_if(layers_, [owner](const Layer& l) { return l.owner == owner; });
}

bool InputState::GetKeyDownFor(const void* owner, Key key) const {
  // With no layer open, any owner gets the key; otherwise only the top layer's owner does.
  if (!layers_.empty() && layers_.back().owner != owner) return false;
  return pressed_[Index(key)];
}

float InputState::KeyAxis(Key negA, Key negB, Key posA, Key posB) const {
  float v = 0;
  // Opposite directions cancel to 0, and two keys for the same direction still count as 1. No
  // route leads to the game keys W, A, S and D, so those count only when SetKey presses them
  // directly.
  if (GetKey(posA) || GetKey(posB)) v += 1;
  if (GetKey(negA) || GetKey(negB)) v -= 1;
  return v;
}

float InputState::GetAxisRaw(std::string_view axis) const {
  if (modalOpen()) return 0;
  // Keys and stick add up before the clamp: a key at 1 with the stick at 0.5 gives 1.
  if (axis == "Horizontal")
    return std::clamp(KeyAxis(Key::Left, Key::A, Key::Right, Key::D) + leftX_, -1.0f, 1.0f);
  if (axis == "Vertical")
    return std::clamp(KeyAxis(Key::Down, Key::S, Key::Up, Key::W) + leftY_, -1.0f, 1.0f);
  // Sensitivity scales the mouse but not the stick, and the sum is not clamped. For the vertical
  // axis the inversion covers both: mouse 2 at sensitivity 1.5 with the stick at 0.5 gives 3.5, or
  // -3.5 inverted.
  if (axis == "Mouse X") return mouseX_ * lookSensitivity_ + rightX_;
  if (axis == "Mouse Y") return (mouseY_ * lookSensitivity_ + rightY_) * (lookInverted_ ? -1 : 1);
  return 0;
}

}  // namespace bg
