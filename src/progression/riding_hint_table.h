// The riding hints' texts and when each comes, as data: an asset whose entry names its file,
// {"type": "RidingHintTable", "name": "RidingHints", "file": "progression/riding_hints.json"}.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

// When a hint comes, once the one before it in the table has been shown.
enum class HintTrigger {
  RidingFor,  // `value` seconds of riding since the hint before
  Speed,      // riding at `value` m/s or faster
  Flights,    // `value` jumps landed since the hint before
  Tricks,     // `value` tricks of any kind landed since the hint before
};
BG_ENUM_NAMES(HintTrigger, RidingFor, Speed, Flights, Tricks);

// What a hint teaches: a rider who has done it already does not need the hint, which is passed
// over (and stored as shown).
enum class HintSkill {
  None,
  Hop,      // a bunny hop landed
  Wheelie,  // a wheelie landed
  Flight,   // a jump landed
  Turn,     // a spin, flip or roll landed
  Combo,    // a combo of two tricks or more
};
BG_ENUM_NAMES(HintSkill, None, Hop, Wheelie, Flight, Turn, Combo);

struct RidingHint {
  std::string name;  // stored as shown under pref_keys::RidingHintKey(name)
  HintTrigger trigger = HintTrigger::RidingFor;
  float value = 0;
  HintSkill teaches = HintSkill::None;
  std::string keyboard, gamepad, touch;  // the text for each input mode

  static void Describe(Fields<RidingHint>& f);
};

class RidingHintTable : public Asset {
 public:
  std::vector<RidingHint> hints;
  float showSeconds = 7;  // each hint stays up this long while riding

  static void Describe(Fields<RidingHintTable>& f);
  static bool Validate(const RidingHintTable& table, std::string& where, std::string& error);
};

}  // namespace bg
