/*
 * Binds the riding hints to their data fields and checks a table of them. Validate stops at the
 * first fault, giving its path in where and the reason in error.
 */
#include "progression/riding_hint_table.h"

namespace bg {

void RidingHint::Describe(Fields<RidingHint>& f) {
  f("name", &RidingHint::name)("trigger", &RidingHint::trigger)("value", &RidingHint::value).Min(0);
  f("teaches", &RidingHint::teaches);
  f("keyboard", &RidingHint::keyboard)("gamepad", &RidingHint::gamepad);
  f("touch", &RidingHint::touch);
}

void RidingHintTable::Describe(Fields<RidingHintTable>& f) {
  f("hints", &RidingHintTable::hints)("showSeconds", &RidingHintTable::showSeconds).Above(0);
}

// Each hint is stored by its name, which must be its own, and is worded for every input mode.
bool RidingHintTable::Validate(const RidingHintTable& table, std::string& where,
                               std::string& error) {
  for (std::size_t i = 0; i < table.hints.size(); ++i) {
    const RidingHint& h = table.hints[i];
    // Names only the first empty field in this order: hint 2 without gamepad and touch texts
    // reports /hints/2/gamepad.
    const char* missing = h.name.empty()       ? "name"
                          : h.keyboard.empty() ? "keyboard"
                          : h.gamepad.empty()  ? "gamepad"
                          : h.touch.empty()    ? "touch"
                                               : nullptr;
    if (missing) {
      where = "/hints/" + std::to_string(i) + "/" + missing;
      error = "a riding hint needs a name and a text for each input mode";
      return false;
    }
    // Compares with earlier hints only, so the later of two equals is reported: if hints 1 and 4
    // share a name, where is /hints/4/name and the error mentions hint 1.
    for (std::size_t j = 0; j < i; ++j) {
      if (table.hints[j].name != h.name) continue;
      where = "/hints/" + std::to_string(i) + "/name";
      error = "\"" + h.name + "\" is the name of hint " + std::to_string(j) + " too";
      return false;
    }
  }
  return true;
}

}  // namespace bg
