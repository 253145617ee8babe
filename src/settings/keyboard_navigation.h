// Keyboard and gamepad use of a panel of buttons and dropdowns, found by where they are on the
// screen, so that a panel's layout can change without a list to keep up to date. Up, Down, Left
// and Right (the arrows, the keys of pedal, brake and steering, the gamepad's pad) move the focus
// to the nearest element that way, marked by a ring round it (and its image drawn in
// `focusColor`); Return and Space (the gamepad's B and A) press a button or turn a dropdown to
// its next option. The arrow keys, Return and Space work even when the player gave them to no
// control. Nothing has the focus until such a key is pressed, so a mouse player sees the panel as
// it is. Put it on the root of the panel's modal layer (or of a scene's interface that has no
// layer): it reads keys only while that layer is the topmost.
#pragma once

#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/math.h"

namespace bg {

class Image;

// A key that presses a button while nothing has the focus (the bike menu's Return selects and
// Space plays); once the focus shows, the key is the focus's like the others.
struct NavigationShortcut {
  Key key = Key::Unknown;
  Object* button = nullptr;
  static void Describe(Fields<NavigationShortcut>& f);
};

class KeyboardNavigation : public Component {
 public:
  Color focusColor{0.95f, 0.55f, 0.15f, 1};
  bool tint = true;  // off: only the ring shows (coloured elements keep their colours)
  Color ringColor{1, 1, 1, 1};
  // Off, Left and Right are left to the scene (the bike menu browses the bicycles with them) and
  // put the focus away, so that the shortcuts are back; Up and Down step through the elements in
  // reading order instead, round at either end.
  bool leftRight = true;
  Object* first = nullptr;  // optional: where the focus shows first, else the top-left element
  // Panels over the interface, topmost first: while one of them shows a usable element, the focus
  // keeps to the first such, and goes back to where it was when that panel closes.
  std::vector<Object*> panels;
  std::vector<NavigationShortcut> shortcuts;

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
  Object* CurrentScope() const;
  void FollowScope();
  void Collect();
  Object* TopLeft() const;
  Object* Nearest(Vec2 direction) const;
  Object* Closest(Vec2 point) const;
  Object* Step(bool forward) const;
  bool PressShortcut(const Input& input);
  void Press(Object& element);
  void ShowRing(Object* element);
  Object* MakeRing();
  // Index of a scope in remembered_: a panel's place in `panels`, the root after them.
  std::size_t ScopeIndex(const Object* scope) const;

  std::vector<Object*> elements_;    // scratch: the usable elements of this frame's scope
  std::vector<Object*> remembered_;  // per scope: where the focus was when it was left
  Object* scope_ = nullptr;          // the scope the focus is in
  Vec2 focusCenter_;                 // where the focused element was, should it go
  bool suspended_ = false;
  Image* focusImage_ = nullptr;
  Color focusImageColor_;  // its own colour, put back when the focus leaves
  Object* ring_ = nullptr;
};

}  // namespace bg
