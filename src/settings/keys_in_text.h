// A label that names keys: its Text's scene-data text is a pattern ("Jump: {hop}", see
// KeysInForceText) shown with the keys in force, and follows the bindings when they move.
#pragma once

#include <string>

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
  KeysInForceText shown_;
};

}  // namespace bg
