// Naming and scoring a measured trick from a small table, and chaining tricks into combos.
#include "progression/trick_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>
#include <string>

#include "progression/combo.h"
#include "progression/trick_events.h"

namespace bg {
namespace {

// Each row gives a name, a kind, the size that reaches it, base points and points per unit of what
// is measured. Spin and Backflip have two sizes each, so the cases can show that just the largest
// one reached is paid: a 330 degree spin earns 300, not 300 + 100.
TrickTable SmallTable() {
  TrickTable t;  // allowances: 45 degrees of spin, 60 of flip
  t.tricks = {
      {"180", TrickKind::Spin, 180, 100, 0},
      {"360", TrickKind::Spin, 360, 300, 0},
      {"Backflip", TrickKind::Backflip, 360, 500, 0},
      {"Double backflip", TrickKind::Backflip, 720, 1500, 0},
      {"Frontflip", TrickKind::Frontflip, 360, 600, 0},
      {"Roll", TrickKind::Roll, 90, 200, 0},
      {"Jump", TrickKind::Air, 0.35f, 50, 100},
      {"Long jump", TrickKind::Distance, 12, 200, 10},
      {"Bunny hop", TrickKind::Hop, 0.15f, 50, 100},
      {"Wheelie", TrickKind::Wheelie, 1, 50, 40},
  };
  return t;
}

// Turns are in degrees and may be negative. Flip's sign picks the trick, positive for a backflip
// and negative for a frontflip, while spin and roll score the same either way.
TrickMeasure Flight(float airTime, float distance, float spin = 0, float flip = 0, float roll = 0) {
  TrickMeasure m;
  m.airTime = airTime;
  m.distance = distance;
  m.spin = spin;
  m.flip = flip;
  m.roll = roll;
  return m;
}

struct Named {
  // Also the test's name suffix, so it must be unique and hold just letters, digits or
  // underscores.
  const char* what;
  TrickMeasure measure;
  // True for a bailed trick, which a partial flip may name without earning that flip's points.
  bool attempt;
  const char* name;
  int points;
  friend void PrintTo(const Named& n, std::ostream* os) { *os << n.what; }
};

TrickMeasure Hop(float height, float airTime) {
  TrickMeasure m = Flight(airTime, 3);
  m.hop = true;
  m.height = height;
  return m;
}

TrickMeasure HopWithSpin(float spin) {
  TrickMeasure m = Hop(0.4f, 0.5f);
  m.spin = spin;
  return m;
}

TrickMeasure Wheelie(float seconds) {
  TrickMeasure m;
  m.wheelieTime = seconds;
  // Below the 12 that Long jump needs, so the wheelie's time alone scores.
  m.distance = 10;
  return m;
}

class TrickNames : public ::testing::TestWithParam<Named> {};

TEST_P(TrickNames, TurnsNameTheTrickAndEveryEntryReachedScores) {
  const Named& n = GetParam();
  const TrickTable table = SmallTable();
  char name[96];
  EXPECT_EQ(table.Score(n.measure, name, sizeof name, n.attempt), n.points);
  EXPECT_STREQ(name, n.name);
}

// A turn counts once it is within its allowance: 130 + 45 falls short of 180, but 140 + 45 reaches
// it. At 200 degrees, a flip plus 60 is still under 360, so the bailed one is named Backflip yet
// keeps just the 150 for air.
INSTANTIATE_TEST_SUITE_P(
    Table, TrickNames,
    ::testing::Values(
        // Air scores 50 + 100 per second whatever the name.
        Named{"PlainJump", Flight(0.8f, 6), false, "Jump", 130},
        Named{"LongJump", Flight(1.0f, 15), false, "Long jump", 150 + 350},
        Named{"ShortOfAHalfSpin", Flight(1.0f, 6, 130), false, "Jump", 150},
        Named{"HalfSpinWithinItsAllowance", Flight(1.0f, 6, -140), false, "180", 250},
        Named{"FullSpinRightOrLeft", Flight(1.0f, 6, 330), false, "360", 450},
        Named{"SpinAndBackflipOverALongJump", Flight(1.2f, 14, 340, 320), false, "360 Backflip",
              300 + 500 + 340 + 170},
        Named{"Frontflip", Flight(1.0f, 6, 0, -310), false, "Frontflip", 750},
        Named{"DoubleBackflip", Flight(1.5f, 6, 0, 700), false, "Double backflip", 1700},
        Named{"RollPastAQuarter", Flight(1.0f, 6, 0, 0, -100), false, "Roll", 350},
        Named{"Hop", Hop(0.4f, 0.3f), false, "Bunny hop", 90},
        Named{"HopWithAHalfSpinIsNamedByTheSpin", HopWithSpin(170), false, "180", 100 + 90 + 100},
        Named{"Wheelie", Wheelie(2.5f), false, "Wheelie", 150},
        Named{"WheelieTooShort", Wheelie(0.5f), false, "", 0},
        Named{"BailedHalfFlipNamesTheFlip", Flight(1.0f, 6, 0, 200), true, "Backflip", 150},
        Named{"BailedLittleFlipNamesNoFlip", Flight(1.0f, 6, 0, 100), true, "Jump", 150}),
    [](const auto& param) { return std::string(param.param.what); });

TEST(TrickTable, ALongNameIsCutToTheRoomGiven) {
  const TrickTable table = SmallTable();
  // Room for seven characters and the terminator; the points must not depend on how much of the
  // name fits.
  char name[8];
  EXPECT_EQ(table.Score(Flight(1.2f, 14, 340, 320), name, sizeof name), 1310);
  EXPECT_STREQ(name, "360 Bac");
}

TEST(TrickTable, ABiggerTrickOfTheWantedKindCountsAsIt) {
  TrickTable t = SmallTable();
  t.tricks.push_back({"540", TrickKind::Spin, 540, 700, 0});
  struct Case {
    const char* landed;
    const char* wanted;
    bool counts;
  };
  // Names match by whole words and without regard to case, so 1360 is no 360. A larger size counts
  // only within the same kind, and a wanted name absent from the table matches nothing.
  for (const Case c :
       {Case{"360", "360", true}, Case{"540", "360", true}, Case{"540 Backflip", "360", true},
        Case{"360 backflip", "Backflip", true}, Case{"Double backflip", "backflip", true},
        Case{"180", "360", false}, Case{"360", "540", false}, Case{"Frontflip", "Backflip", false},
        Case{"Double backflip", "360", false}, Case{"1360", "360", false},
        Case{"540", "Unknown", false}}) {
    EXPECT_EQ(t.Includes(c.landed, c.wanted), c.counts) << c.landed << " for " << c.wanted;
  }
}

TEST(Combo, ItsMultiplierIsItsTrickCountUpToTheCap) {
  ComboRules rules;
  rules.maxMultiplier = 3;
  Combo combo(rules);
  EXPECT_FALSE(combo.active());
  // The multiplier applies to the whole sum, not to each trick as it lands: the third makes 300 x
  // 3 = 900, and the fourth, held at the cap, 400 x 3 = 1200.
  const int expected[][2] = {{1, 100}, {2, 400}, {3, 900}, {3, 1200}};
  for (const auto& [multiplier, total] : expected) {
    combo.Add(100, 0);
    EXPECT_EQ(combo.multiplier(), multiplier);
    EXPECT_EQ(combo.total(), total);
  }
  // Both the sum and its product with 3 would overflow an int here.
  combo.Add(INT_MAX, 0);
  EXPECT_EQ(combo.total(), INT_MAX) << "saturates";
  combo.Clear();
  EXPECT_FALSE(combo.active());
  EXPECT_EQ(combo.total(), 0);
}

TEST(Combo, EndsAWindowAfterItsLastTrickOrItsLastHold) {
  ComboRules rules;
  rules.window = 3;
  Combo combo(rules);
  EXPECT_FALSE(combo.Expired(100)) << "no combo, nothing ends";
  combo.Add(100, 10);
  // The window's last instant still belongs to the combo: 10 + 3 = 13 has not expired.
  EXPECT_FALSE(combo.Expired(13));
  EXPECT_TRUE(combo.Expired(13.01));
  // Restarts the window from 12, so it now runs to 15. Asking Expired just before changed nothing,
  // which is why the combo can still be held.
  combo.Hold(12);  // a trick under way
  EXPECT_FALSE(combo.Expired(14.5));
  EXPECT_TRUE(combo.Expired(15.01));
}

}  // namespace
}  // namespace bg
