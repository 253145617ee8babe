/*
 * Turns the saved integers of a challenge into a StoredChallenge, and words that state and the
 * reward for display. Both reads go through one helper that puts 0 in place of a value it does not
 * get; the reader then narrows the results to a plain flag and a figure that is not negative. The
 * wording functions touch no store: they write into the caller's buffer, and snprintf cuts the
 * text to its size.
 */
#include "progression/challenge_store.h"

#include <cstdio>
#include <string>

#include "game_flow/pref_keys.h"
#include "game_flow/stored_values.h"

namespace bg {
namespace {

constexpr const char* kType = "Challenges";

int StoredOrZero(const Component& who, const std::string& key) {
  const std::optional<int> value = ReadStoredInt(who, kType, key, "taken as 0");
  return value ? *value : 0;
}

}  // namespace

StoredChallenge ReadStoredChallenge(const Component& who, const ChallengeDef& challenge) {
  StoredChallenge s;
  const std::string doneKey = pref_keys::ChallengeDoneKey(challenge.id);
  const int done = StoredOrZero(who, doneKey);
  // A stored 2 or -1 is logged and leaves the challenge open, since just an exact 1 sets the flag
  // below.
  if (done != 0 && done != 1) {
    LogFrom(who, kType,
            "the stored \"" + doneKey + "\" " + std::to_string(done) + " is neither 0 nor 1; " +
                "taken as not done");
  }
  s.done = done == 1;
  const std::string figureKey = pref_keys::ChallengeProgressKey(challenge.id);
  s.figure = StoredOrZero(who, figureKey);
  // Left negative, the figure would set a distance challenge back: from -50, the first 50 m ridden
  // would bring it no further than 0.
  if (s.figure < 0) {
    LogFrom(
        who, kType,
        "the stored \"" + figureKey + "\" " + std::to_string(s.figure) + " is below 0; taken as 0");
    s.figure = 0;
  }
  return s;
}

void DescribeProgress(const ChallengeDef& c, const StoredChallenge& s, char* out,
                      std::size_t size) {
  // Tested before the figure, because a challenge can be done with a figure of 0, as a trick
  // challenge is.
  if (s.done) {
    std::snprintf(out, size, "Done");
    return;
  }
  if (s.figure <= 0) {
    std::snprintf(out, size, "Not started");
    return;
  }
  const double goal = c.goal;
  switch (c.kind) {
    case ChallengeKind::RideDistance:
      std::snprintf(out, size, "%d / %.0f m", s.figure, goal);
      return;
    case ChallengeKind::Route:
      std::snprintf(out, size, "%d / %d places", s.figure, static_cast<int>(c.zones.size()));
      return;
    case ChallengeKind::ReachSpeed:
      // The figure is in tenths of m/s and the goal in m/s, hence the two factors: 125 is 12.5 m/s
      // and shows as 45 km/h, a goal of 15 as 54.
      std::snprintf(out, size, "Best %.0f / %.0f km/h", s.figure * 0.36, goal * 3.6);
      return;
    case ChallengeKind::TrialTime:
      std::snprintf(out, size, "Best %.1f s, goal %.0f s", s.figure / 10.0, goal);
      return;
    case ChallengeKind::AirTime:
      std::snprintf(out, size, "Best %.1f / %.1f s", s.figure / 10.0, goal);
      return;
    case ChallengeKind::Wheelie:
      std::snprintf(out, size, "Best %d / %.0f m", s.figure, goal);
      return;
    case ChallengeKind::Combo:
      std::snprintf(out, size, "Best %d / %.0f points", s.figure, goal);
      return;
    case ChallengeKind::ReachZone:
    case ChallengeKind::Jump:
    case ChallengeKind::Trick:
      // The ride stores no figure for these three kinds, so they normally read "Not started" until
      // done.
      break;
  }
  std::snprintf(out, size, "In progress");
}

void DescribeReward(const ChallengeDef& c, char* out, std::size_t size) {
  if (c.money > 0 && c.diamonds > 0) {
    std::snprintf(out, size, "+%d money, +%d diamond%s", c.money, c.diamonds,
                  c.diamonds == 1 ? "" : "s");
  } else if (c.diamonds > 0) {
    std::snprintf(out, size, "+%d diamond%s", c.diamonds, c.diamonds == 1 ? "" : "s");
  } else {
    std::snprintf(out, size, "+%d money", c.money);
  }
}

}  // namespace bg
