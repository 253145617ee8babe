// Platform input: named axes and key states. Keyboard, gamepad, touch drags and input scripts all
// end up in the same state, so game code cannot tell a scripted ride from a played one.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace bg {

class Object;

enum class Key {
  Unknown,
  Up,
  Down,
  Left,
  Right,
  W,
  A,
  S,
  D,
  X,
  C,  // the camera
  R,  // reset
  Space,
  Return,
  Escape,
  Shift,  // left shift
  Tab,
  F1,
  F2,
  F11,
  F,     // walking: fly
  E,     // walking: aim
  Ctrl,  // left control; walking: sink while flying
  // The rest of the keyboard, for players who move a control to another key.
  B,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  T,
  U,
  V,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,  // the digit row: "0".."9"
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F12,
  RightShift,
  RightCtrl,
  Alt,
  RightAlt,  // Alt: the left one
  Backspace,
  Insert,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  Minus,
  Equals,
  LeftBracket,
  RightBracket,
  Semicolon,
  Apostrophe,
  Comma,
  Period,
  Slash,
  Backslash,
  Grave,
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  Count,
};

// "Up", "Space", "Return", "1", ... as used by input scripts; Key::Unknown for other names.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

// The controls a player may move to other keys. Each presses one of the game's keys: game code
// reads that key (Up for pedal, Space for hop...) whichever keyboard keys the player chose, so
// on foot and in menus the same keys do the matching thing (pedal walks forward, hop jumps).
enum class Control {
  Pedal,
  Brake,
  SteerLeft,
  SteerRight,
  Hop,
  Wheelie,
  Sprint,
  Camera,
  Reset,
  Mount,
  Pause,
  Count,
};
inline constexpr int kControlCount = static_cast<int>(Control::Count);

// Up to two keyboard keys per control; Key::Unknown leaves a place empty.
struct ControlKeys {
  Key first = Key::Unknown;
  Key second = Key::Unknown;
  bool Has(Key key) const { return key != Key::Unknown && (first == key || second == key); }
  friend bool operator==(ControlKeys, ControlKeys) = default;
};

// "pedal", "brake", "steerLeft", ... (the names the preference store keeps them under).
std::string_view ControlName(Control control);
// The game's key the control presses: Up, Down, Left, Right, Space, X, Shift, C, R, Return,
// Escape.
Key GameKeyOf(Control control);
// W and Up, S and Down, A and Left, D and Right; Space, X, Shift, C, R, Return, Escape alone.
ControlKeys DefaultKeysOf(Control control);

// A key as a player reads it: "W", "Space", "Right shift", "Keypad 4", ";"; "none" for
// Key::Unknown.
std::string KeyLabel(Key key);
// A control's keys: "W or Up", "Space", "none".
std::string KeysLabel(ControlKeys keys);

// The controls a player is using, for hints and help that name them: the keyboard and mouse, a
// gamepad, or the on-screen touch controls.
enum class InputMode { Keyboard, Gamepad, Touch };

class Input {
 public:
  virtual ~Input() = default;
  // "Horizontal", "Vertical" (-1..1: keys give -1, 0 or 1), "Mouse X", "Mouse Y" (movement this
  // frame). Unknown names read as 0.
  virtual float GetAxisRaw(std::string_view axis) const = 0;
  virtual bool GetKey(Key key) const = 0;      // held this frame
  virtual bool GetKeyDown(Key key) const = 0;  // went down this frame
  virtual bool GetKeyUp(Key key) const = 0;    // released this frame
  // On-screen controls are part of the scene only in touch mode.
  virtual bool touchMode() const = 0;
  // What the player used last: a key or mouse button, a gamepad's button or stick, or a finger
  // (touch mode starts on touch, a desktop on the keyboard).
  virtual InputMode mode() const = 0;

  // The program binds a few keys for itself (in a window: Escape quits, F1 shows the developer
  // overlay, F11 toggles fullscreen). A component that gives one of them its own meaning (the
  // ride scene's pause panel and Escape) claims it, in OnEnable, and unclaims it in OnDisable:
  // while claimed, the program's binding rests and the key reaches the game alone. Claims
  // count: two claims need two unclaims.
  virtual void ClaimKey(Key key) = 0;
  virtual void UnclaimKey(Key key) = 0;

  // Modal layers: an open pause panel or a shown full-screen advertisement takes the player's
  // input. While a layer is open, keys, axes and sticks read as released to every reader but the
  // owner of the topmost layer, which reads its keys through GetKeyDownFor; pointers reach only
  // the interface below that layer's root, and pointers held on anything else are released.
  // Layers stack (an advertisement over the pause panel); closing one that is not on top takes
  // it out of the stack. Opening twice with one owner keeps one layer.
  virtual void OpenModal(const void* owner, const Object* root) = 0;
  virtual void CloseModal(const void* owner) = 0;
  // The topmost layer's root, or null while none is open.
  virtual const Object* modalRoot() const = 0;
  bool modalOpen() const { return modalRoot() != nullptr; }
  // Whether `key` went down this frame as `owner` reads it: like GetKeyDown when no layer is
  // open or `owner` holds the topmost one, false otherwise.
  virtual bool GetKeyDownFor(const void* owner, Key key) const = 0;

  // Key bindings: which keyboard keys press each control's game key. Keyboard keys (a window's
  // and an input script's) go through them: a key bound to a control presses its game key, a
  // default key of a control that the player moved away presses nothing, any other key presses
  // itself. Gamepad buttons press their game keys directly. Checking for conflicts is the
  // caller's: a key given to two controls presses the one set last.
  virtual ControlKeys KeysOf(Control control) const = 0;
  virtual void SetKeysOf(Control control, ControlKeys keys) = 0;
  // While captured, keyboard keys that go down press nothing and reach only the keyboard
  // queries below (a settings panel waiting for the key to bind); keys already held release
  // normally.
  virtual void SetKeyboardCaptured(bool captured) = 0;

  // Look: pointer movement ("Mouse X"/"Mouse Y" from a mouse or a finger on free screen area)
  // is scaled by `sensitivity` (1 = as it comes); `invertVertical` turns "Mouse Y" round, for
  // the gamepad's right stick too.
  virtual void SetLook(float sensitivity, bool invertVertical) = 0;
  virtual float lookSensitivity() const = 0;
  virtual bool lookInverted() const = 0;

  // Readers inside a layer's root (a panel's own navigation) read keys as the layer's owner
  // does: as GetKeyDown when no layer is open or `root` is the topmost layer's root, else false.
  virtual bool GetKeyDownIn(const Object* root, Key key) const = 0;
  // The keyboard key itself went down this frame, whatever it presses (a settings panel moves
  // with the arrows even when the player gave them to nothing); for readers in `root` as above.
  virtual bool GetKeyboardKeyDownIn(const Object* root, Key key) const = 0;
  // The first keyboard key that went down this frame (Key::Unknown: none), for readers in `root`.
  virtual Key keyboardKeyPressedIn(const Object* root) const = 0;
};

// Texts that name the keys in force: in `text`, "{pedal}" (any control's name) is that control's
// first key ("W"), "{pedal+}" all its keys ("W or Up"), and "{move}" the first keys of pedal,
// steer left, brake and steer right ("WASD", or "I, J, K, L" when they are not all letters);
// other braces stay as written. Remade only when the text or the bindings change, so a steady
// frame allocates nothing.
class KeysInForceText {
 public:
  const std::string& For(std::string_view text, const Input& input);

 private:
  std::string source_, text_;
  std::array<ControlKeys, kControlCount> keys_{};
  bool made_ = false;
};
std::string WithKeysInForce(std::string_view text, const Input& input);

}  // namespace bg
