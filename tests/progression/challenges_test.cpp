// Challenges of every kind measured on a bicycle moved by hand: each completes on its own
// condition and not on a near miss, pays its reward once through the wallet, and keeps its
// progress and its done flag in the store across a restart.
#include "progression/challenges.h"

#include <gtest/gtest.h>

#include <functional>

#include "bicycle/bicycle_controller.h"
#include "game_flow/ciclo.h"
#include "game_flow/dinheiro_carteira.h"
#include "game_flow/pref_keys.h"
#include "progression/time_trial.h"
#include "progression/trick_events.h"
#include "rider/bicycle_status.h"
#include "support/log_lines.h"
#include "trial_world.h"

namespace bg {
namespace {

using test::TrialWorld;
using Ride = std::function<void(TrialWorld&, Challenges&)>;

ChallengeZone Box(Vec3 center, Vec3 size) {
  ChallengeZone z;
  z.center = center;
  z.size = size;
  return z;
}

// Every challenge made here has the id "test" and pays 40 money and 1 diamond, the amounts the
// tests look for in the wallet. Two of them in one table need different ids, since the id is part
// of the store's keys.
ChallengeDef Def(ChallengeKind kind, float goal = 0, std::vector<ChallengeZone> zones = {}) {
  ChallengeDef c;
  c.id = "test";
  c.name = "Test";
  c.kind = kind;
  c.goal = goal;
  c.zones = std::move(zones);
  c.money = 40;
  c.diamonds = 1;
  return c;
}

// This and the helpers after it take the challenge by value and hand back the changed copy, so
// they can be nested around Def.
ChallengeDef Night(ChallengeDef c) {
  c.nightOnly = true;
  return c;
}

ChallengeDef Grounded(ChallengeDef c, float hold) {
  c.grounded = true;
  c.hold = hold;
  return c;
}

ChallengeDef Timed(ChallengeDef c, float limit) {
  c.timeLimit = limit;
  return c;
}

// The trick's name is matched as part of the landed name, whatever the case: "backflip" is met by
// "360 Backflip".
ChallengeDef Named(ChallengeDef c, const char* trick) {
  c.trick = trick;
  return c;
}

// A box on the line x = 0 around z, 4 m across.
ChallengeZone At(float z) {
  // Sizes are full extents, so At(30) covers z from 28 to 32 and x from -2 to 2.
  return Box({0, 0.33f, z}, {4, 2, 4});
}

void Straight(TrialWorld& w, float to, float speed) {
  w.RideTo({0, 0.33f, to}, speed);
}

// Leaves the ground at `from` and comes down at `to`.
void Jump(TrialWorld& w, float from, float to) {
  // The flag is set by hand between two level rides, so the take-off is where the first ride
  // ended. It is cleared after the last step of the second, so the caller must ride on for the
  // landing to be noticed.
  Straight(w, from, 10);
  w.controller->isAirborne = true;
  Straight(w, to, 10);
  w.controller->isAirborne = false;
}

// Hands the landing straight to the challenges, without any riding. The event points at a local
// measure, so that pointer is good only during the call.
void Land(Challenges& c, const char* name, float air, float wheelieMetres, Landing landing) {
  TrickMeasure m;
  m.airTime = air;
  m.wheelieTime = wheelieMetres > 0 ? 3 : 0;
  m.distance = wheelieMetres;
  c.OnTrickLanded(TrickEvent{name, 400, landing, &m, 1, 400});
}

// A lost combo carries 0 where its total would be, while the figures before it stay as they were.
void EndCombo(Challenges& c, int total, bool lost) {
  c.OnComboEnded(ComboEvent{3, total / 2, 2, lost ? 0 : total, 0, 0, lost});
}

// One ride that must complete the challenge and one that comes close but must not. Each gets a
// world of its own.
struct Case {
  const char* what;
  ChallengeDef challenge;
  Ride completes;
  Ride nearMiss;
};

// The near misses sit just on the wrong side of a limit. The timed course is 80 m long, so 10 m/s
// takes 8 s and beats the goal of 9, while 8 m/s takes 10 s and does not.
std::vector<Case> Cases() {
  return {
      {"a distance", Def(ChallengeKind::RideDistance, 25),
       [](TrialWorld& w, Challenges&) { Straight(w, 26, 10); },
       [](TrialWorld& w, Challenges&) { Straight(w, 20, 10); }},
      {"a distance at night", Night(Def(ChallengeKind::RideDistance, 10)),
       [](TrialWorld& w, Challenges&) {
         // The flag is static and outlives this world, so it is put back to 0 afterwards.
         // Otherwise the near miss, which rides 40 m by day, would count as night.
         Ciclo::DayNightDetecti = 1;
         Straight(w, 12, 10);
         Ciclo::DayNightDetecti = 0;
       },
       [](TrialWorld& w, Challenges&) { Straight(w, 40, 10); }},
      {"a zone held on the ground", Grounded(Def(ChallengeKind::ReachZone, 0, {At(30)}), 0.5f),
       [](TrialWorld& w, Challenges&) {
         // Stops in the middle of the zone and stays 0.6 s, just over the hold of 0.5 s.
         Straight(w, 30, 10);
         w.Wait(0.6f);
       },
       [](TrialWorld& w, Challenges&) {
         Straight(w, 40, 10);              // through it in 0.4 s
         w.controller->isAirborne = true;  // over it in the air: no hold at all
         // Coming back from 40 at 1 m/s, it spends 2 s between z = 32 and z = 30, four times the
         // hold, so being in the air is all that keeps it from counting.
         w.RideTo({0, 0.33f, 30}, 1);
       }},
      {"places in order in time", Timed(Def(ChallengeKind::Route, 0, {At(20), At(40), At(60)}), 6),
       [](TrialWorld& w, Challenges&) { Straight(w, 61, 10); },
       [](TrialWorld& w, Challenges&) {
         Straight(w, 30, 10);
         // x = 8 is well outside the zone's 2 m to either side, so the third place is reached
         // without the second.
         w.RideTo({8, 0.33f, 40}, 10);  // round the middle place
         Straight(w, 61, 10);
         w.Place({0, 0.33f, 0});
         // The limit is 6 s. From z = 18 to z = 58 takes 4 s at 10 m/s, as in the completing ride,
         // but 8 s here.
         Straight(w, 61, 5);  // 8 s from the first place to the last
       }},
      {"a jump from one zone to another",
       Def(ChallengeKind::Jump, 0,
           {Box({0, 0.33f, 20}, {4, 2, 2}), Box({0, 0.33f, 32}, {4, 2, 8})}),
       [](TrialWorld& w, Challenges&) {
         // Take-off at 20.5 is inside 19 to 21, and landing at 30 is inside 28 to 36.
         Jump(w, 20.5f, 30);
         Straight(w, 40, 10);
       },
       [](TrialWorld& w, Challenges&) {
         Jump(w, 14, 30);  // took off short of the zone
         w.Place({0, 0.33f, 0});
         Jump(w, 20.5f, 30);
         // Set before any further step, so the landing and the fall are seen together.
         w.status->dislodged = true;  // and thrown off on landing
         Straight(w, 31, 10);
       }},
      {"a speed", Def(ChallengeKind::ReachSpeed, 12),
       [](TrialWorld& w, Challenges&) { Straight(w, 40, 13); },
       [](TrialWorld& w, Challenges&) { Straight(w, 40, 11); }},
      {"a time trial under a time", Def(ChallengeKind::TrialTime, 9),
       [](TrialWorld& w, Challenges&) { Straight(w, 100, 10); },
       [](TrialWorld& w, Challenges&) { Straight(w, 100, 8); }},
      {"a trick by name", Named(Def(ChallengeKind::Trick), "backflip"),
       [](TrialWorld&, Challenges& c) { Land(c, "360 Backflip", 1, 0, Landing::Sketchy); },
       [](TrialWorld&, Challenges& c) {
         // The right trick fails on its landing and a clean landing fails on its name, while a
         // sketchy landing of the right trick is enough above.
         Land(c, "Backflip", 1, 0, Landing::Bail);
         Land(c, "Frontflip", 1, 0, Landing::Clean);
       }},
      {"air time", Def(ChallengeKind::AirTime, 2),
       [](TrialWorld&, Challenges& c) { Land(c, "Jump", 2.1f, 0, Landing::Clean); },
       [](TrialWorld&, Challenges& c) { Land(c, "Jump", 1.8f, 0, Landing::Clean); }},
      {"a wheelie's length", Def(ChallengeKind::Wheelie, 20),
       [](TrialWorld&, Challenges& c) { Land(c, "Long wheelie", 0, 21, Landing::Clean); },
       [](TrialWorld&, Challenges& c) { Land(c, "Long wheelie", 0, 19, Landing::Clean); }},
      {"a combo's score", Def(ChallengeKind::Combo, 2500),
       [](TrialWorld&, Challenges& c) { EndCombo(c, 2600, false); },
       [](TrialWorld&, Challenges& c) {
         EndCombo(c, 2400, false);
         // Far above the goal, but a lost combo does not count whatever it had reached.
         EndCombo(c, 9000, true);
       }},
  };
}

TEST(Challenges, EachKindCompletesOnItsConditionAndNotOnANearMiss) {
  for (const Case& c : Cases()) {
    TrialWorld hit;
    Challenges& done = *hit.AddChallenges({c.challenge});
    c.completes(hit, done);
    EXPECT_EQ(done.completed, 1) << c.what;
    EXPECT_TRUE(done.progress[0].done) << c.what;
    EXPECT_EQ(done.lastCompleted, "Test") << c.what;
    EXPECT_EQ(hit.wallet->money, 40) << c.what;
    EXPECT_EQ(hit.wallet->diamantes, 1) << c.what;

    // The second world has an empty wallet and nothing stored as done, so the payment just made
    // cannot hide a wrong one here.
    TrialWorld miss;
    Challenges& open = *miss.AddChallenges({c.challenge});
    c.nearMiss(miss, open);
    EXPECT_EQ(open.completed, 0) << c.what;
    EXPECT_EQ(miss.wallet->money, 0) << c.what;
  }
}

TEST(Challenges, ACompletedChallengePaysOnceAcrossRidesAndRestarts) {
  TrialWorld w;
  const ChallengeDef speed = Def(ChallengeKind::ReachSpeed, 12);
  Challenges* c = w.AddChallenges({speed});
  Straight(w, 40, 13);
  ASSERT_EQ(c->completed, 1);
  w.Place({0, 0.33f, 0});
  // Again above the goal of 12, this time with the done flag already set.
  Straight(w, 40, 14);
  EXPECT_EQ(w.wallet->money, 40) << "a second completion pays nothing";
  w.Wait(1.2f);  // the store writes within a second

  w.RestartGame();
  c = w.AddChallenges({speed});
  EXPECT_EQ(c->completed, 1) << "read back from the store";
  EXPECT_TRUE(c->progress[0].done);
  // Only the done flag comes back from the store. The last completed name belongs to the ride and
  // starts empty.
  EXPECT_EQ(c->lastCompleted, "") << "nothing completed in this ride";
  Straight(w, 40, 14);
  EXPECT_EQ(w.wallet->money, 40);
  EXPECT_EQ(w.wallet->diamantes, 1);
  EXPECT_EQ(w.prefs().GetInt(pref_keys::ChallengeDoneKey("test")), 1);
}

TEST(Challenges, ProgressFiguresAreStoredAsTheyGrowAndReadBack) {
  TrialWorld w;
  const std::vector<ChallengeDef> defs = {
      Def(ChallengeKind::RideDistance, 1000),
      Timed(Def(ChallengeKind::Route, 0, {At(20), At(40), At(60)}), 30)};
  std::vector<ChallengeDef> named = defs;
  // Def gives both the id "test", and without this change the two would share one stored figure.
  named[1].id = "route";
  Challenges* c = w.AddChallenges(named);
  Straight(w, 45, 10);
  EXPECT_EQ(c->progress[0].figure, 45) << "whole metres ridden";
  // The places begin at 18, 38 and 58, and the ride ends at 45, so the third is not reached.
  EXPECT_EQ(c->progress[1].figure, 2) << "two places reached";
  w.Wait(1.2f);
  w.RestartGame();
  c = w.AddChallenges(named);
  EXPECT_EQ(c->progress[0].figure, 45);
  EXPECT_EQ(c->progress[1].figure, 2);
  Straight(w, 30, 10);
  EXPECT_GT(c->progress[0].figure, 45) << "the kilometre goes on from where it was";
  EXPECT_EQ(c->completed, 0);
}

TEST(Challenges, WithoutAWalletACompletionWaitsUnpaidWithOneLogLine) {
  TrialWorld w;
  w.engine.Destroy(&w.wallet->object());
  w.FrameOf(0.02f);
  Challenges* c = w.AddChallenges({Def(ChallengeKind::ReachSpeed, 12)});
  w.log.clear();
  // The speed stays above the goal for about three seconds of steps, so a message on each step
  // would show up as many lines.
  Straight(w, 40, 13);
  EXPECT_EQ(c->completed, 0);
  int lines = 0;
  for (const std::string& line : w.log)
    lines += line.find("no wallet") != std::string::npos;
  EXPECT_EQ(lines, 1);
  // Left unmarked, so the reward is not lost for a later ride that has a wallet.
  EXPECT_EQ(w.prefs().GetInt(pref_keys::ChallengeDoneKey("test")), 0);
}

TEST(Challenges, StoredValuesThatAreNoProgressAreLoggedAndTakenAsNothingDone) {
  TrialWorld w;
  w.prefs().SetString(pref_keys::ChallengeDoneKey("test"), "yes");
  w.prefs().SetInt(pref_keys::ChallengeProgressKey("test"), -30);
  // Cleared just before the challenges are added, as that is when the stored values are read and
  // complained about.
  w.log.clear();
  Challenges* c = w.AddChallenges({Def(ChallengeKind::RideDistance, 25)});
  EXPECT_EQ(c->completed, 0);
  EXPECT_EQ(c->progress[0].figure, 0);
  EXPECT_TRUE(test::AnyLineContains(w.log, "challengeDone.test"));
  EXPECT_TRUE(test::AnyLineContains(w.log, "challengeProgress.test"));
  // 26 m passes the goal of 25 only from a start of 0. Had the stored -30 been kept, the figure
  // would end at -4.
  Straight(w, 26, 10);
  EXPECT_EQ(c->completed, 1) << "and can still be done";
}

}  // namespace
}  // namespace bg
