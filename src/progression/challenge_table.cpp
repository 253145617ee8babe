/*
 * Binds the challenge data to its field names, refuses a table the ride could not use and tells
 * whether a point lies in a zone. Validate takes the challenges in order and stops at the first
 * fault, with its path in `where` and the reason in `error`. The code of the ride leans on these
 * checks: it indexes a jump's and a route's zones without testing how many there are.
 */
#include "progression/challenge_table.h"

#include <algorithm>
#include <cmath>

namespace bg {
namespace {

// Plain ASCII ranges keep the answer independent of the locale, which isalnum would not; the bytes
// of an accented letter in UTF-8 are refused.
bool KeyName(const std::string& id) {
  return !id.empty() && id.size() <= 48 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

// What a challenge of its kind lacks, or "" when it has all it needs.
const char* Lacking(const ChallengeDef& c) {
  switch (c.kind) {
    case ChallengeKind::RideDistance:
    case ChallengeKind::ReachSpeed:
    case ChallengeKind::TrialTime:
    case ChallengeKind::AirTime:
    case ChallengeKind::Wheelie:
    case ChallengeKind::Combo:
      return c.goal > 0 ? "" : "a goal above 0";
    case ChallengeKind::Trick:
      return c.trick.empty() ? "the trick's name" : "";
    case ChallengeKind::ReachZone:
      return c.zones.empty() ? "at least one zone" : "";
    case ChallengeKind::Route:
      // Passing the first place makes the next index 1, so a route of one zone would be read past
      // its end.
      return c.zones.size() < 2 ? "at least two zones" : "";
    case ChallengeKind::Jump:
      return c.zones.size() != 2 ? "two zones, the take-off's and the landing's" : "";
  }
  return "";
}

std::string KindName(ChallengeKind kind) {
  const std::string* name = EnumInfo<ChallengeKind>::Get().NameOf(static_cast<int>(kind));
  return name ? *name : "";
}

}  // namespace

bool ChallengeZone::Contains(Vec3 p) const {
  const Vec3 d = p - center;
  // Comparing squares spares the root. `yaw` plays no part here, and the height is centred on
  // `center`, half above and half below.
  if (shape == ZoneShape::Cylinder)
    return d.x * d.x + d.z * d.z <= radius * radius && std::fabs(d.y) <= size.y * 0.5f;
  // Turns the offset back by the yaw, so that it can be held against the box's unturned half
  // sizes. With a yaw of 90, an offset of 3 along x becomes z = 3: inside a box of size z 8,
  // though its size x may be just 2.
  const float a = -yaw * kDegToRad;
  const float x = d.x * std::cos(a) + d.z * std::sin(a);
  const float z = -d.x * std::sin(a) + d.z * std::cos(a);
  return std::fabs(x) <= size.x * 0.5f && std::fabs(d.y) <= size.y * 0.5f &&
         std::fabs(z) <= size.z * 0.5f;
}

void ChallengeZone::Describe(Fields<ChallengeZone>& f) {
  using Z = ChallengeZone;
  f("shape", &Z::shape)("center", &Z::center)("size", &Z::size).Above(0);
  f("yaw", &Z::yaw)("radius", &Z::radius).Above(0);
}

void ChallengeDef::Describe(Fields<ChallengeDef>& f) {
  using C = ChallengeDef;
  f("id", &C::id)("name", &C::name)("description", &C::description)("place", &C::place);
  f("kind", &C::kind)("goal", &C::goal).Min(0)("zones", &C::zones);
  f("timeLimit", &C::timeLimit).Min(0)("hold", &C::hold).Min(0);
  f("grounded", &C::grounded)("nightOnly", &C::nightOnly)("trick", &C::trick);
  f("money", &C::money).Min(0)("diamonds", &C::diamonds).Min(0);
}

void ChallengeTable::Describe(Fields<ChallengeTable>& f) {
  f("challenges", &ChallengeTable::challenges);
}

bool ChallengeTable::Validate(const ChallengeTable& t, std::string& where, std::string& error) {
  for (std::size_t i = 0; i < t.challenges.size(); ++i) {
    const ChallengeDef& c = t.challenges[i];
    const std::string at = "/challenges/" + std::to_string(i);
    if (!KeyName(c.id)) {
      where = at + "/id";
      error = "expected 1 to 48 letters, digits, '-' or '_' (it names stored keys)";
      return false;
    }
    // Two challenges with one id would share their stored keys, so finishing one would mark both
    // as done. Looking back at earlier entries alone puts the error on the later of the two.
    for (std::size_t j = 0; j < i; ++j) {
      if (t.challenges[j].id != c.id) continue;
      where = at + "/id";
      error = "\"" + c.id + "\" is the id of challenge " + std::to_string(j) + " too";
      return false;
    }
    if (c.name.empty()) {
      where = at + "/name";
      error = "expected a name to show";
      return false;
    }
    if (const std::string lacking = Lacking(c); !lacking.empty()) {
      where = at;
      error = "a " + KindName(c.kind) + " challenge needs " + lacking;
      return false;
    }
    if (c.money == 0 && c.diamonds == 0) {
      where = at + "/money";
      error = "a challenge pays a reward: money, diamonds or both";
      return false;
    }
  }
  return true;
}

}  // namespace bg
