// The park's challenges as data: an asset of the scene whose entry names a content file,
// {"type": "ChallengeTable", "name": "ParkChallenges", "file": "progression/challenges.json"}.
// Each challenge has a name, a short description, where or when it is done, a condition of one
// of the kinds below and a reward in money and diamonds, paid once.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

// What completes a challenge. `goal` is in the unit named here; the stored progress figure is
// in the unit given in brackets.
enum class ChallengeKind {
  RideDistance,  // ride `goal` m on the bicycle, in all rides together, at night only if asked [m]
  ReachZone,     // be in any of `zones` on the bicycle (on the ground if asked, for `hold` s)
  Route,         // pass `zones` in order without a crash, within `timeLimit` s if set [places]
  Jump,          // take off in zones[0] and land in zones[1], in one jump
  ReachSpeed,    // ride at `goal` m/s [tenths of m/s]
  TrialTime,     // finish the time trial in under `goal` s [the trial's best, tenths of s]
  Trick,         // land a trick whose name has the word `trick` ("360", "Backflip")
  AirTime,       // land a jump of `goal` s in the air [tenths of s]
  Wheelie,       // ride a wheelie of `goal` m [m]
  Combo,         // end a combo worth `goal` points, multiplier included [points]
};
BG_ENUM_NAMES(ChallengeKind, RideDistance, ReachZone, Route, Jump, ReachSpeed, TrialTime, Trick,
              AirTime, Wheelie, Combo);

enum class ZoneShape { Box, Cylinder };
BG_ENUM_NAMES(ZoneShape, Box, Cylinder);

// A region of the park in world coordinates.
struct ChallengeZone {
  ZoneShape shape = ZoneShape::Box;
  Vec3 center;
  Vec3 size{1, 1, 1};  // m; a box's edges before `yaw`; a cylinder's height is y
  float yaw = 0;       // degrees about +y (boxes)
  float radius = 1;    // m (cylinders)

  bool Contains(Vec3 p) const;
  static void Describe(Fields<ChallengeZone>& f);
};

struct ChallengeDef {
  std::string id;  // names its stored keys: letters, digits, '-' and '_'
  std::string name;
  std::string description;
  std::string place;  // where, or when, it is done, as the panel shows it
  ChallengeKind kind = ChallengeKind::ReachZone;
  float goal = 0;
  std::vector<ChallengeZone> zones;
  float timeLimit = 0;  // s; 0: none
  float hold = 0;       // s
  bool grounded = false;
  bool nightOnly = false;
  std::string trick;  // Trick: a word of the trick's name, in any case
  int money = 0;
  int diamonds = 0;

  static void Describe(Fields<ChallengeDef>& f);
};

class ChallengeTable : public Asset {
 public:
  std::vector<ChallengeDef> challenges;

  static void Describe(Fields<ChallengeTable>& f);
  // Ids unique and fit for keys; names present; each kind has what it needs; a reward paid.
  static bool Validate(const ChallengeTable& t, std::string& where, std::string& error);
};

}  // namespace bg
