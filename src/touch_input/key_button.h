// A walking button held by keys instead of a finger, for players without the on-screen controls:
// outside touch mode it answers VirtualInput under its input name while one of its keys is held
// (a gamepad button that presses one of those keys holds it too). Scenes give the keyboard and
// the pad what only touch buttons had: the tutorial's "Submit" (the help panel and a hint's
// second message) and "Fly" (the head marker). In touch mode it stays out of the registry, so
// the on-screen button of that name answers alone.
#pragma once

#include <vector>

#include "platform/input.h"
#include "touch_input/virtual_button.h"

namespace bg {

class KeyButton : public VirtualButton {
 public:
  std::vector<Key> keys;

  static void Describe(Fields<KeyButton>& f);

  void OnCreate() override;
  void OnFrame() override;

 private:
  bool active_ = false;  // registered: not in touch mode
};

}  // namespace bg
