/*
 * Turns a measured trick into a name and points by looking it up in a list of entries loaded as
 * data. Score asks Best for the entry of each kind that applies, sums the points and joins the
 * names with Append in the caller's buffer. Includes later compares such a name with a wanted one,
 * relying on HasWord to match whole words. Best and FirstOf scan the full list, so entries may
 * stand in any order.
 */
#include "progression/trick_table.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "progression/trick_events.h"

namespace bg {
namespace {

// Appends `part` to the zero-terminated `name`, a space before it unless it is the first; cut
// short rather than overflow.
void Append(char* name, std::size_t capacity, const std::string& part) {
  // Needs a capacity of at least 1 and a name already terminated within it, or the unsigned room
  // below would wrap; Score ensures both. With capacity 8, "360" and "Backflip" give 3 characters,
  // a space, and room for 3 more: "360 Bac".
  std::size_t used = std::strlen(name);
  if (used > 0 && used + 1 < capacity) name[used++] = ' ';
  const std::size_t room = capacity - 1 - used;
  const std::size_t n = part.size() < room ? part.size() : room;
  std::memcpy(name + used, part.data(), n);
  name[used + n] = '\0';
}

}  // namespace

bool HasWord(std::string_view name, std::string_view word) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // Adding on the left avoids an unsigned underflow when the word is longer than the name.
  for (std::size_t at = 0; at + word.size() <= name.size(); ++at) {
    // A match must start and end at a space or an end of the name, so "flip" is not found in
    // "Backflip". The word may itself hold spaces, as in "Long jump".
    if (at > 0 && name[at - 1] != ' ') continue;
    const std::size_t end = at + word.size();
    if (end < name.size() && name[end] != ' ') continue;
    bool same = true;
    for (std::size_t i = 0; i < word.size() && same; ++i)
      same = lower(name[at + i]) == lower(word[i]);
    if (same) return true;
  }
  return false;
}

void TrickMeasure::Describe(Fields<TrickMeasure>& f) {
  using M = TrickMeasure;
  f("spin", &M::spin)("flip", &M::flip)("roll", &M::roll)("airTime", &M::airTime);
  f("height", &M::height)("distance", &M::distance)("wheelieTime", &M::wheelieTime);
  f("hop", &M::hop)("upright", &M::upright)("headingOffset", &M::headingOffset);
}

void TrickEntry::Describe(Fields<TrickEntry>& f) {
  // Each limit applies to the field named just before it. Points and perUnit at 0 or more mean
  // that reaching another entry can't lower a score.
  f("name", &TrickEntry::name)("kind", &TrickEntry::kind)("from", &TrickEntry::from).Min(0);
  f("points", &TrickEntry::points).Min(0)("perUnit", &TrickEntry::perUnit).Min(0);
}

void TrickDetection::Describe(Fields<TrickDetection>& f) {
  using D = TrickDetection;
  f("wheelLift", &D::wheelLift).Range(0, 1)("wheelieLift", &D::wheelieLift).Range(0, 2);
  f("minAirTime", &D::minAirTime).Min(0);
  f("minHopHeight", &D::minHopHeight).Min(0)("hopWindow", &D::hopWindow).Min(0);
  f("spinAllowance", &D::spinAllowance).Range(0, 90);
  // At most half a turn, so a flight with no flip counts as 0.5 turns at most and stays below the
  // one flip that diamondFlips requires at least.
  f("flipAllowance", &D::flipAllowance).Range(0, 180);
  f("minWheelieTime", &D::minWheelieTime).Min(0)("wheelieDrop", &D::wheelieDrop).Min(0);
  f("settleTime", &D::settleTime).Min(0);
  f("cleanUpright", &D::cleanUpright).Range(0, 180);
  f("cleanHeading", &D::cleanHeading).Range(0, 90);
  f("sketchyFactor", &D::sketchyFactor).Range(0, 1);
}

void ComboRules::Describe(Fields<ComboRules>& f) {
  f("window", &ComboRules::window).Min(0)("stopSpeed", &ComboRules::stopSpeed).Min(0);
  f("maxMultiplier", &ComboRules::maxMultiplier).Min(1);
}

void PayRules::Describe(Fields<PayRules>& f) {
  // The tracker divides a combo's total by pointsPerMoney, so it must not be 0.
  f("pointsPerMoney", &PayRules::pointsPerMoney).Min(1);
  f("diamondComboScore", &PayRules::diamondComboScore).Min(1);
  f("diamondFlips", &PayRules::diamondFlips).Min(1);
}

void TrickTable::Describe(Fields<TrickTable>& f) {
  f("detection", &TrickTable::detection)("combo", &TrickTable::combo)("pay", &TrickTable::pay);
  f("tricks", &TrickTable::tricks);
}

// Stops at the first entry without a name and reports its path, counted from 0, such as
// "/tricks/2/name". The tracker takes an empty name from a bail to mean that nothing was
// attempted, so a nameless entry would mislead it.
bool TrickTable::Validate(const TrickTable& table, std::string& where, std::string& error) {
  for (std::size_t i = 0; i < table.tricks.size(); ++i) {
    if (!table.tricks[i].name.empty()) continue;
    where = "/tricks/" + std::to_string(i) + "/name";
    error = "a trick needs a name to show";
    return false;
  }
  return true;
}

const TrickEntry* TrickTable::Best(TrickKind kind, float amount) const {
  const TrickEntry* best = nullptr;
  for (const TrickEntry& e : tricks) {
    // Written as a negated >= so that a NaN amount reaches no entry.
    if (e.kind != kind || !(amount >= e.from)) continue;
    // With entries from 180, 360 and 540, an amount of 375 picks 360. Of two entries with equal
    // `from`, the earlier one stays.
    if (!best || e.from > best->from) best = &e;
  }
  return best;
}

const TrickEntry* TrickTable::FirstOf(TrickKind kind) const {
  const TrickEntry* first = nullptr;
  for (const TrickEntry& e : tricks)
    if (e.kind == kind && (!first || e.from < first->from)) first = &e;
  return first;
}

bool TrickTable::Includes(std::string_view landed, std::string_view wanted) const {
  if (HasWord(landed, wanted)) return true;
  auto isWanted = [wanted](const TrickEntry& e) {
    return e.name.size() == wanted.size() && HasWord(e.name, wanted);  // equal in any case
  };
  // Finds the entry whose whole name is the wanted one, to learn its kind and size. A wanted "360
  // Backflip" that is no single entry's name ends here, having had just the direct match above.
  const auto want = std::find_if(tricks.begin(), tricks.end(), isWanted);
  if (want == tricks.end()) return false;
  // If 360 and 540 are both Spin entries, a landed "540 Backflip" counts for a wanted "360".
  for (const TrickEntry& e : tricks)
    if (e.kind == want->kind && e.from > want->from && HasWord(landed, e.name)) return true;
  return false;
}

// Turns name the trick in the order spin, flip, roll ("360 Backflip"); a flight without turns is
// named by the hop that started it, else by its length or its air time ("Long jump", "Jump").
// Every entry reached scores, named or not.
int TrickTable::Score(const TrickMeasure& m, char* name, std::size_t capacity, bool attempt,
                      bool* turned) const {
  if (turned) *turned = false;
  if (capacity == 0) return 0;
  name[0] = '\0';
  float points = 0;
  auto take = [&](const TrickEntry* e, float amount, bool named) {
    if (!e) return false;
    // Points are added even when the name is left out, so a spin's air time and distance still
    // score. Turns pass an amount of 0, which keeps perUnit out of their score.
    points += static_cast<float>(e->points) + e->perUnit * amount;
    if (named) Append(name, capacity, e->name);
    return true;
  };
  // A bail is named after the turn it went for: one that reached no entry, but half way to the
  // first, names that first one (and scores nothing for it).
  auto turn = [&](TrickKind kind, float amount) {
    if (take(Best(kind, amount), 0, true)) return true;
    const TrickEntry* first = attempt ? FirstOf(kind) : nullptr;
    // The amount already holds the allowance. If the first Backflip entry starts at 360 and the
    // allowance is 60, a bail after 120 degrees gives 180, just half, and is named.
    if (!first || amount < first->from / 2) return false;
    Append(name, capacity, first->name);
    return true;
  };
  if (m.flight()) {
    // The allowance is added before the lookup: 320 degrees with 45 allowed reaches a 360. An
    // entry whose `from` is no larger than the allowance would be met without turning at all.
    bool turns = turn(TrickKind::Spin, std::fabs(m.spin) + detection.spinAllowance);
    // |= evaluates its right side even after a spin was found, where || would skip it and lose the
    // flip's name and points.
    turns |= turn(m.flip >= 0 ? TrickKind::Backflip : TrickKind::Frontflip,
                  std::fabs(m.flip) + detection.flipAllowance);
    // A roll gets no allowance, and a bail doesn't name one that fell short.
    turns |= take(Best(TrickKind::Roll, std::fabs(m.roll)), 0, true);
    const bool hop = m.hop && take(Best(TrickKind::Hop, m.height), m.height, !turns);
    const bool far = take(Best(TrickKind::Distance, m.distance), m.distance, !turns && !hop);
    take(Best(TrickKind::Air, m.airTime), m.airTime, !turns && !hop && !far);
    if (turned) *turned = turns;
  } else if (m.wheelieTime > 0) {
    take(Best(TrickKind::Wheelie, m.wheelieTime), m.wheelieTime, true);
  }
  // Rounded once, on the sum, so the fractions of several entries add up first.
  return static_cast<int>(std::lround(points));
}

}  // namespace bg
