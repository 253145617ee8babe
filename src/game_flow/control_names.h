// The words for the player's controls in the input mode in use, so that hints and help name what
// the player actually holds: "W or Up" on a keyboard (from the player's key bindings), "the left
// stick up" on a gamepad, "the Pedal button" on a touch screen. A text names a control in
// braces: "Pedal with {pedal}." A name at the start of a sentence is capitalised; a name without
// a word stays as written. One per scene (the ride scene's is on the "GameController").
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
  // Controls whose keyboard keys give the keyboard words ("pedal", "steerLeft", ...; see
  // ControlName); without any, `keyboard` is the word.
  std::vector<std::string> controls;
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

  // `text` with its {names} replaced for the input mode in use.
  void Expand(std::string_view text, std::string& out) const;
  // Changes whenever Expand would give other words: the input mode or a key binding changed.
  uint64_t version() const;

  // The keyboard words of a word from key bindings: one control's keys ("W or Up"), or several
  // controls' first keys run together when they are letters ("WASD"), else listed ("A and D"),
  // with "or the arrow keys" when their second keys are the four arrows.
  static std::string KeyboardWords(const std::vector<ControlKeys>& keys);

 private:
  void Word(std::string_view name, std::string& out) const;
  const Input* input() const { return engine().services().input; }
};

}  // namespace bg
