// The challenges as data: the park's content file, the tables a load refuses (with the file and
// the place in it), and the zones challenges are measured in.
#include "progression/challenge_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/type_registry.h"
#include "game_flow/ride_world.h"

namespace bg {
namespace {

// A scene of one object and the asset; `challenges` inline, or the park's file when empty.
std::string SceneWith(const std::string& challenges) {
  const std::string table =
      challenges.empty()
          ? R"({"type": "ChallengeTable", "name": "T", "file": "progression/challenges.json"})"
          : R"({"type": "ChallengeTable", "name": "T", "challenges": [)" + challenges + "]}";
  return R"({"assets": [)" + table + R"(], "objects": [{"name": "Nothing"}]})";
}

// Takes the first asset that casts to a ChallengeTable, or null when there is none, so the caller
// must check it before use. The scene still owns the table.
const ChallengeTable* LoadedTable(test::RideWorld& w) {
  for (const auto& asset : w.engine.scene().assets())
    if (auto* t = dynamic_cast<const ChallengeTable*>(asset.get())) return t;
  return nullptr;
}

TEST(ChallengeTable, TheParkHasAtLeastTwelveChallengesOverItsPlacesAndSkills) {
  RegisterAllTypes();
  test::RideWorld w;
  // The scene names its table relative to the content folder, so the files must be there before
  // Start loads it.
  std::filesystem::copy(BG_SOURCE_DIR "/content/progression", w.content / "progression");
  w.WriteScene("Table", SceneWith(""));
  w.Start("Table");
  const ChallengeTable* t = LoadedTable(w);
  ASSERT_NE(t, nullptr);
  EXPECT_GE(t->challenges.size(), 12u);
  std::set<std::string> ids;
  std::set<ChallengeKind> kinds;
  int diamonds = 0;
  for (const ChallengeDef& c : t->challenges) {
    // insert reports false for an id already in the set. Ids form the keys that progress and done
    // flags are stored under, so two challenges sharing one would overwrite each other's state.
    EXPECT_TRUE(ids.insert(c.id).second) << c.id;
    kinds.insert(c.kind);
    EXPECT_FALSE(c.description.empty()) << c.id;
    EXPECT_FALSE(c.place.empty()) << c.id;
    EXPECT_LE(c.description.size(), 64u) << c.id << ": one line on a phone";
    diamonds += c.diamonds > 0;
    // Only the centre is held within 180 m of the origin on x and z. A zone's edge may reach
    // further, and height is not checked.
    for (const ChallengeZone& z : c.zones)
      EXPECT_TRUE(std::abs(z.center.x) < 180 && std::abs(z.center.z) < 180) << c.id;
  }
  // The set folds repeats together, so this counts distinct kinds. A new kind added to the park's
  // file needs this number raised.
  EXPECT_EQ(kinds.size(), 10u) << "every kind of challenge is in the park";
  EXPECT_GE(diamonds, 3) << "some pay diamonds";
}

// A refused table must report three things in one message: the scene file, the path to the faulty
// value, and wording that names the problem.
TEST(ChallengeTable, ATableThatCannotBeMeasuredOrPaidFailsTheLoadWhereItIsWrong) {
  struct Case {
    const char* what;
    std::string challenges;
    const char* at;
    const char* says;
  };
  // Valid on its own. Listed twice, it makes the second entry the faulty one, which is why the
  // first case expects index 1 rather than 0.
  const std::string ok = R"({"id": "a", "name": "A", "kind": "RideDistance", "goal": 5,
                             "money": 10})";
  const Case cases[] = {
      {"an id twice", ok + ", " + ok, "/challenges/1/id", "is the id of challenge 0"},
      {"an id that is no key", R"({"id": "a/../b", "name": "A", "kind": "RideDistance",
                                   "goal": 5, "money": 10})",
       "/challenges/0/id", "letters, digits"},
      {"no name", R"({"id": "a", "kind": "RideDistance", "goal": 5, "money": 10})",
       "/challenges/0/name", "a name"},
      {"a distance of nothing", R"({"id": "a", "name": "A", "kind": "RideDistance",
                                    "money": 10})",
       "/challenges/0", "needs a goal above 0"},
      {"a jump without its landing", R"({"id": "a", "name": "A", "kind": "Jump", "money": 10,
                                         "zones": [{"center": [0, 0, 0]}]})",
       "/challenges/0", "two zones"},
      {"a trick without its name", R"({"id": "a", "name": "A", "kind": "Trick", "money": 10})",
       "/challenges/0", "the trick's name"},
      {"no reward", R"({"id": "a", "name": "A", "kind": "RideDistance", "goal": 5})",
       "/challenges/0/money", "pays a reward"},
      {"a reward below zero", R"({"id": "a", "name": "A", "kind": "RideDistance", "goal": 5,
                                  "money": -10})",
       "/challenges/0/money", ""},
      {"a kind there is none of", R"({"id": "a", "name": "A", "kind": "Fly", "money": 10})",
       "/challenges/0/kind", "Fly"},
      {"a zone of no size", R"({"id": "a", "name": "A", "kind": "ReachZone", "money": 10,
                                "zones": [{"center": [0, 0, 0], "size": [1, 0, 1]}]})",
       "/challenges/0/zones/0/size", ""},
  };
  RegisterAllTypes();
  for (const Case& c : cases) {
    // A new world for each case keeps one refused scene from affecting the next load.
    test::RideWorld w;
    w.WriteScene("Table", SceneWith(c.challenges));
    std::string error;
    EXPECT_FALSE(w.Load("Table", error)) << c.what;
    EXPECT_NE(error.find("Table.json"), std::string::npos) << c.what << ": " << error;
    // This is a substring match, so "/challenges/0" would also accept a deeper path such as
    // "/challenges/0/goal". Cases about a single field therefore spell out the whole path.
    EXPECT_NE(error.find(c.at), std::string::npos) << c.what << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
}

// Sizes are full extents around the centre. The box reaches 2 m along x, 1 m along y and 0.5 m
// along z, so x = 11.9 is inside while z = 10.6 and y = 2.1 are outside. The cylinder takes its
// height from size.y and its width from the radius: (3, 3.9) lies 4.92 m from the axis and is
// inside, (4, 4) lies 5.66 m away and is not.
TEST(ChallengeZone, BoxesTurnWithTheirYawAndCylindersAreRound) {
  ChallengeZone box;
  box.center = {10, 1, 10};
  box.size = {4, 2, 1};  // long across x before turning
  ChallengeZone turned = box;
  // The half extents of 2 m and 0.5 m trade axes, so the two points 1.9 m from the centre swap
  // their answers compared with the unturned box.
  turned.yaw = 90;  // now long along z
  ChallengeZone cylinder;
  cylinder.shape = ZoneShape::Cylinder;
  cylinder.center = {0, 0, 0};
  cylinder.radius = 5;
  cylinder.size = {1, 2, 1};
  struct Case {
    const ChallengeZone* zone;
    Vec3 p;
    bool inside;
  };
  const Case cases[] = {
      {&box, {11.9f, 1, 10}, true},     {&box, {10, 1, 10.6f}, false},
      {&box, {10, 2.1f, 10}, false},    {&turned, {10, 1, 11.9f}, true},
      {&turned, {11.9f, 1, 10}, false}, {&cylinder, {3, 0.5f, 3.9f}, true},
      {&cylinder, {4, 0, 4}, false},    {&cylinder, {0, -1.1f, 0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.zone->Contains(c.p), c.inside) << c.p.x << ", " << c.p.y << ", " << c.p.z;
}

}  // namespace
}  // namespace bg
