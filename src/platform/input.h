// Platform input: named axes and key states. Keyboard, gamepad, touch drags and input scripts all
// end up in the same state, so game code cannot tell a scripted ride from a played one.
#pragma once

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
  Count,
};

// "Up", "Space", "Return", ... as used by input scripts; Key::Unknown for other names.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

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
};

}  // namespace bg
