// A text element that names controls ({pedal}, {jump}, ...) in the words of the input mode in
// use (ControlNames): written at start and again whenever the player takes up another device or
// moves a control to other keys.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class ControlNames;
class Text;

class ControlsText : public Component {
 public:
  std::string text;  // the text to show, with {names}

  static void Describe(Fields<ControlsText>& f);

  void OnStart() override;
  void OnFrame() override;

 private:
  Text* label_ = nullptr;
  const ControlNames* names_ = nullptr;
  uint64_t shown_ = UINT64_MAX;  // ControlNames::version of the words shown
};

}  // namespace bg
