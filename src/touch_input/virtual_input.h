// Class-wide registry of the on-screen walking controls by input name. Readers ask it as they
// would ask the platform's own axes and buttons; names nobody registered answer 0 or false.
//
// The maps live for the whole program (they survive scene loads). A control that goes away
// leaves its names in place but empty, so a reader never reaches it and gets 0 or false until
// a live control takes the name.
#pragma once

#include <string_view>

namespace bg {

class VirtualButton;
class VirtualAnalog;

class VirtualInput {
 public:
  VirtualInput() = delete;

  // Replaces whatever was registered under `name` before.
  static void RegisterButton(std::string_view name, VirtualButton* button);
  static void RegisterAnalog(std::string_view name, VirtualAnalog* stick);

  // The stick's answer when it is not 0; buttons are not consulted.
  static float GetAxis(std::string_view name);
  // The stick's answer when it is not 0, else 1 while a button of that name is pressed.
  static float GetAxisRaw(std::string_view name);
  static bool GetButton(std::string_view name);
  // The button's press edge; sticks are not consulted.
  static bool GetButtonDown(std::string_view name);

  // Empties every name that still leads to this control (it is being destroyed).
  static void Forget(const VirtualButton& button);
  static void Forget(const VirtualAnalog& stick);
};

}  // namespace bg
