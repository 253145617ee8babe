// Platform input: named axes and key states. Keyboard, gamepad, touch drags and input scripts all
// end up in the same state, so game code cannot tell a scripted ride from a played one.
#pragma once

#include <string_view>

namespace bg {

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
};

}  // namespace bg
