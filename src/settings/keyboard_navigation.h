// Keyboard and gamepad use of a panel of buttons and dropdowns, found by where they are on the
// screen, so that a panel's layout can change without a list to keep up to date. Up, Down, Left
// and Right (the arrows, the keys of pedal, brake and steering, the gamepad's pad) move the focus
// to the nearest element that way, drawn in `focusColor`; Return and Space (the gamepad's B and
// A) press a button or turn a dropdown to its next option. The arrow keys, Return and Space work
// even when the player gave them to no control. Nothing has the focus until such a key is
// pressed, so a mouse player sees the panel as it is. Put it on the root of the panel's modal
// layer: it reads keys only while that layer is the topmost.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

class Image;

class KeyboardNavigation : public Component {
 public:
  Color focusColor{0.95f, 0.55f, 0.15f, 1};

  // Where the focus is (null: nowhere yet), for the trace and for the panel that owns it.
  Object* focused = nullptr;

  // The focus goes to the first element (top left) or, when null, nowhere.
  void FocusFirst();
  void FocusOn(Object* element);
  // While suspended the focus stays where it is and no key moves or presses it (the panel waits
  // for a key of its own).
  void Suspend(bool suspended) { suspended_ = suspended; }

  void OnDisable() override;
  void OnFrame() override;

  static void Describe(Fields<KeyboardNavigation>& f);

 private:
  void Collect();
  Object* Nearest(Vec2 direction) const;
  void Press(Object& element);

  std::vector<Object*> elements_;  // scratch: the usable elements of this frame
  bool suspended_ = false;
  Image* focusImage_ = nullptr;
  Color focusImageColor_;  // its own colour, put back when the focus leaves
};

}  // namespace bg
