// A label that names controls: its Text's scene-data text is a pattern ("Jump: {hop}") shown
// with the controls the player holds (the scene's ControlNames: the keys in force, the gamepad or
// the on-screen buttons; without one, the keys in force), following the bindings and the input
// mode as they change.
#pragma once

#include <string>

#include "game_flow/control_names.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/input.h"

namespace bg {

class Text;

class KeysInText : public Component {
 public:
  void OnCreate() override;
  void OnFrame() override;
  static void Describe(Fields<KeysInText>&) {}

 private:
  Text* text_ = nullptr;
  std::string pattern_;
  const ControlNames* names_ = nullptr;
  NamedControlsText shown_;
};

}  // namespace bg
