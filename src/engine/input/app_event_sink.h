// What the program hears from the event pump besides the input state: it decides what a close
// request or one of its own keys means.
#pragma once

#include "platform/input.h"

namespace bg {

class AppEventSink {
 public:
  virtual ~AppEventSink() = default;
  // The window's close button, or the system asking the program to end.
  virtual void QuitRequested() = 0;
  // A key pressed on the keyboard (not a repeat, not a gamepad button), after the input state
  // has it.
  virtual void KeyPressed(Key key) = 0;
};

}  // namespace bg
