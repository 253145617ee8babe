// The names, thresholds and points of every trick, the rules that tell a trick from a bump and a
// clean landing from a sketchy one, the combo rules and what a combo pays: data, from a content
// file the bicycle template names ({"type": "TrickTable", "name": "Tricks", "file":
// "progression/tricks.json"}).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

struct TrickMeasure;

// What a table entry measures, and in what unit its `from` is given.
enum class TrickKind {
  Spin,       // degrees turned about the vertical, either way, plus spinAllowance
  Backflip,   // degrees turned nose up about the lateral axis, plus flipAllowance
  Frontflip,  // the same, nose down
  Roll,       // degrees turned about the forward axis, either way
  Air,        // seconds from take-off to touch-down
  Distance,   // metres along the ground from take-off to touch-down
  Hop,        // metres the frame rose in a jump started by the hop
  Wheelie,    // seconds on the rear wheel alone
};
BG_ENUM_NAMES(TrickKind, Spin, Backflip, Frontflip, Roll, Air, Distance, Hop, Wheelie);

// One named size of a trick. Of the entries of a kind the one with the largest `from` that the
// measure reaches names the trick and scores it: points + perUnit * the measure.
struct TrickEntry {
  std::string name;
  TrickKind kind = TrickKind::Air;
  float from = 0;
  int points = 0;
  float perUnit = 0;  // points per unit of the measure (seconds, metres); 0 for turns

  static void Describe(Fields<TrickEntry>& f);
};

// What tells a trick from riding over a bump, and how a landing is graded.
struct TrickDetection {
  float wheelLift = 0.06f;     // m of gap under a tyre before it counts as off the ground
  float wheelieLift = 0.15f;   // m the front tyre must rise for a wheelie (sprinting lifts it less)
  float minAirTime = 0.35f;    // s; a shorter flight is a bump unless a hop started it
  float minHopHeight = 0.15f;  // m the frame must rise for a hop to count
  float hopWindow = 0.35f;     // s from releasing the hop to leaving the ground
  float spinAllowance = 45;    // degrees short of a half turn that still count it
  float flipAllowance = 60;    // degrees short of a whole flip that still count it
  float minWheelieTime = 1;    // s on the rear wheel before a wheelie counts
  float wheelieDrop = 0.15f;   // s the front tyre may touch down before a wheelie ends
  float settleTime = 0.25f;    // s after touching down in which being thrown makes it a bail
  float cleanUpright = 15;     // degrees from upright at touch-down for a clean landing
  float cleanHeading = 20;     // degrees between the heading and the travel (either way)
  float sketchyFactor = 0.5f;  // share of the points a sketchy landing keeps

  static void Describe(Fields<TrickDetection>& f);
};

// How tricks chain: each landed within `window` seconds of the last one's end adds to the combo,
// whose total is its points times the multiplier (the number of tricks, at most maxMultiplier).
struct ComboRules {
  float window = 3;     // s
  float stopSpeed = 1;  // m/s; slower than this on the ground ends the combo
  int maxMultiplier = 5;

  static void Describe(Fields<ComboRules>& f);
};

// What an ended combo pays into the wallet.
struct PayRules {
  int pointsPerMoney = 50;       // combo total per money, rounded down
  int diamondComboScore = 8000;  // a combo total at least this pays a diamond too
  int diamondFlips = 2;          // the first trick ever with this many flips pays a diamond

  static void Describe(Fields<PayRules>& f);
};

// Whether `word` is one of the words of `name`, in any case ("backflip" in "360 Backflip").
bool HasWord(std::string_view name, std::string_view word);

class TrickTable : public Asset {
 public:
  TrickDetection detection;
  ComboRules combo;
  PayRules pay;
  std::vector<TrickEntry> tricks;

  static void Describe(Fields<TrickTable>& f);
  static bool Validate(const TrickTable& table, std::string& where, std::string& error);

  // The entry of `kind` with the largest `from` at most `amount`, or null.
  const TrickEntry* Best(TrickKind kind, float amount) const;
  // The entry of `kind` with the smallest `from`, or null.
  const TrickEntry* FirstOf(TrickKind kind) const;
  // Whether a landed trick's name counts as `wanted`: it names it ("backflip" in "360 Backflip",
  // any case), or it names a bigger trick of the same kind (a 540 is a 360 and more).
  bool Includes(std::string_view landed, std::string_view wanted) const;

  // Names the trick into `name` (parts joined by spaces, cut to fit `capacity` with its
  // terminating zero) and returns its points before the landing's factor; 0 and an empty name
  // when the measure reaches no entry. Allocates nothing. An `attempt` (a bail) is named after
  // the spins and flips it went for: one that reached no entry, but half of the first, names
  // that first one (which adds no points).
  // `turned`, when given, tells whether a spin, flip or roll named it.
  int Score(const TrickMeasure& measure, char* name, std::size_t capacity, bool attempt = false,
            bool* turned = nullptr) const;
};

}  // namespace bg
