// The time trial and the challenges in the ride scene as shipped, ridden by a pilot pressing
// keys: a run records its time and splits, a slower one races the ghost and keeps the best, a
// run that misses a gate does not count, and the challenges completed on the way are paid once
// and read back after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "game_flow/dinheiro_carteira.h"
#include "game_flow/pref_keys.h"
#include "park_world.h"
#include "progression/challenges.h"
#include "progression/challenges_panel.h"
#include "progression/ghost_rider.h"
#include "progression/time_trial.h"
#include "progression/trick_tracker.h"

namespace bg {
namespace {

TEST(ParkTrial, RunsAreTimedRacedAgainstTheGhostAndCountedOnlyThroughEveryGate) {
  test::ParkWorld w;
  ASSERT_TRUE(w.RideCourse({.sprint = true})) << "the pilot finished the course";
  const float best = w.trial->bestTime;
  EXPECT_GT(best, 20);
  EXPECT_EQ(w.trial->missedGates, 0);
  EXPECT_FLOAT_EQ(w.trial->splits.back(), best);
  for (std::size_t i = 1; i < w.trial->splits.size(); ++i)
    EXPECT_GT(w.trial->splits[i], w.trial->splits[i - 1]) << "split " << i;
  EXPECT_TRUE(std::filesystem::exists(w.data / "ghost_park.json"));

  w.RestartGame();
  ASSERT_TRUE(w.trial->ghost->HasRun()) << "the best run's ghost is read back as this course's";
  EXPECT_NEAR(w.trial->bestTime, best, 1e-3);
  const Object& ghost = w.trial->ghost->object();
  float ahead = 0;  // m the ghost led by, at most
  ASSERT_TRUE(w.RideCourse({.cruise = 7}, [&] {
    if (w.trial->state == TrialState::running && ghost.activeSelf())
      ahead = std::max(ahead, Distance(ghost.position(), w.bike->position()));
  }));
  EXPECT_GT(ahead, 20) << "the ghost of the best rode ahead of the slower run";
  EXPECT_GT(w.trial->lastSplit, 5) << "behind the best at the finish";
  EXPECT_GT(w.trial->time, best + 5);
  EXPECT_NEAR(w.trial->bestTime, best, 1e-3) << "the slower run keeps the best";

  w.trial->Restart();
  ASSERT_TRUE(w.RideCourse({.sprint = true, .missGate = 4}));
  EXPECT_EQ(w.trial->missedGates, 1);
  EXPECT_NEAR(w.trial->bestTime, best, 1e-3) << "a run past a gate does not count";
  EXPECT_NEAR(w.prefs().GetInt(pref_keys::TrialBestKey("park")), best * 1000, 1);
}

// Money paid into the wallet other than by the challenges: the tricks of the ride.
int TrickMoney(const test::ParkWorld& w) {
  const TrickTracker* t = w.bike->GetComponent<TrickTracker>();
  return t ? t->moneyEarned : 0;
}

bool Done(const Challenges& c, const char* id) {
  for (std::size_t i = 0; i < c.table->challenges.size(); ++i)
    if (c.table->challenges[i].id == id) return c.progress[i].done;
  return false;
}

TEST(ParkChallenges, ThoseCompletedOnTheCourseArePaidOnceAndReadBackAfterARestart) {
  test::ParkWorld w;
  ASSERT_TRUE(w.RideCourse({.sprint = true}));
  EXPECT_TRUE(Done(*w.challenges, "flat_out"));
  EXPECT_TRUE(Done(*w.challenges, "against_the_clock"));
  EXPECT_TRUE(Done(*w.challenges, "night_rider")) << "a fresh game starts at midnight";
  EXPECT_FALSE(Done(*w.challenges, "kilometre"));
  for (int lap = 0; lap < 4 && !Done(*w.challenges, "kilometre"); ++lap) {
    w.trial->Restart();
    ASSERT_TRUE(w.RideCourse({.sprint = true})) << "lap " << lap;
  }
  EXPECT_TRUE(Done(*w.challenges, "kilometre"));
  EXPECT_EQ(w.challenges->lastCompleted, "Kilometre");
  EXPECT_EQ(w.challenges->completed, 4);
  // 20 for Flat out, 60 and a diamond against the clock, 30 by night, 30 for the kilometre.
  constexpr int kPaid = 20 + 60 + 30 + 30;
  EXPECT_EQ(w.wallet->money, kPaid + TrickMoney(w));
  EXPECT_EQ(w.wallet->diamantes, 1);

  w.trial->Restart();
  ASSERT_TRUE(w.RideCourse({.sprint = true}));
  EXPECT_EQ(w.challenges->completed, 4) << "the same challenges again pay nothing";
  EXPECT_EQ(w.wallet->money, kPaid + TrickMoney(w));
  const int money = w.wallet->money;
  w.Frames(90);  // the store writes within a second

  w.RestartGame();
  EXPECT_EQ(w.challenges->completed, 4);
  EXPECT_TRUE(Done(*w.challenges, "kilometre"));
  EXPECT_EQ(w.wallet->money, money);
  auto* panel = w.engine.scene().FindObjectOfType<ChallengesPanel>();
  ASSERT_NE(panel, nullptr);
  panel->Open();
  EXPECT_EQ(panel->doneCount, 4);
  panel->Close();
  w.trial->Restart();
  ASSERT_TRUE(w.RideCourse({.sprint = true}));
  EXPECT_EQ(w.wallet->money, money + TrickMoney(w)) << "nor after a restart";
}

}  // namespace
}  // namespace bg
