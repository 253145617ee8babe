// The words for the player's controls in the input mode in use, so that hints and help name what
// the player actually holds: the keys in force on a keyboard, "the left stick up" on a gamepad,
// "the Pedal button" on a touch screen. A text names a control in braces, "Pedal with {pedal}.";
// a word's keyboard text is itself a text of keys in force ("{pedal+}": "W or Up", see
// KeysInForceText), and a name the table lacks is still named as the keys in force of the
// control of that name. A name at the start of a sentence is capitalised; any other name stays
// as written. One per scene (the ride scene's is on the "GameController").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/input.h"

namespace bg {

struct ControlWord {
  std::string name;  // as written in braces
  std::string keyboard, gamepad, touch;

  static void Describe(Fields<ControlWord>& f);
};

class ControlNames : public Component {
 public:
  std::vector<ControlWord> words;

  static void Describe(Fields<ControlNames>& f);
  static bool Validate(const ControlNames& names, std::string& where, std::string& error);

  // The scene's, or null.
  static const ControlNames* Of(const Scene& scene);

  // `text` with its {names} named for the input mode in use.
  void Expand(std::string_view text, std::string& out) const;
  // Changes whenever Expand would give other words: the input mode or a key binding changed.
  uint64_t version() const;

 private:
  void Word(std::string_view name, std::string& out) const;
  const Input* input() const { return engine().services().input; }
};

// A text named as ControlNames names it, remade only when the text, the input mode or a key
// binding changes (a steady frame allocates nothing); without ControlNames, as the keys in force.
class NamedControlsText {
 public:
  // Room for a hint with its controls named, so that a new one in the middle of a ride does
  // not allocate.
  NamedControlsText() {
    source_.reserve(256);
    text_.reserve(320);
  }
  const std::string& For(std::string_view text, const ControlNames* names, const Input& input);

 private:
  KeysInForceText keys_;
  std::string source_, text_;
  uint64_t version_ = 0;
  bool made_ = false;
};

}  // namespace bg
