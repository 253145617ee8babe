// The time trial on a straight course of five gates (z = 10 start, 30, 50, 70, 90 finish), with
// the bicycle moved by hand: timing, splits, the stored best, missed gates and restarts.
#include "progression/time_trial.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game_flow/bicycle_reset.h"
#include "game_flow/pref_keys.h"
#include "progression/ghost_rider.h"
#include "progression/trial_gate.h"
#include "rider/bicycle_status.h"
#include "support/log_lines.h"
#include "trial_world.h"

namespace bg {
namespace {

// 10 m short of the start line and 10 m beyond the finish, so a ride from one to the other crosses
// all five gates, with a second of riding at 10 m/s before the clock starts.
constexpr Vec3 kBefore{0, 0.33f, 0};
constexpr Vec3 kPast{0, 0.33f, 100};

// Times are stored as whole milliseconds: a run of 8 s reads back as 8000.
int Stored(test::TrialWorld& w, const std::string& key) {
  return w.prefs().GetInt(key);
}

TEST(TimeTrial, ARunThroughEveryGateIsTimedSplitAndKeptAsTheBest) {
  test::TrialWorld w;
  EXPECT_EQ(w.trial->state, TrialState::idle);
  // The start line at z = 10 is reached after 1 s of this 4 s ride, so the clock shows 3 s. Gates
  // 0 and 1 are behind the bicycle and gate 2 is next.
  w.RideTo({0, 0.33f, 40}, 10);
  EXPECT_EQ(w.trial->state, TrialState::running);
  EXPECT_EQ(w.trial->nextGate, 2);
  EXPECT_NEAR(w.trial->time, 3, 0.03);
  EXPECT_EQ(w.gates[1]->look, GateLook::Passed);
  EXPECT_EQ(w.gates[2]->look, GateLook::Next);
  w.RideTo(kPast, 10);

  EXPECT_EQ(w.trial->state, TrialState::finished);
  EXPECT_NEAR(w.trial->time, 8, 0.01) << "80 m from the start line to the finish line";
  // Five gates give four splits: the start has none and the finish has the last. At 10 m/s the
  // gates, 20 m apart, give 2, 4, 6 and 8 s.
  ASSERT_EQ(w.trial->splits.size(), 4u);
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(w.trial->splits[static_cast<std::size_t>(i)], 2.0f * static_cast<float>(i + 1),
                0.01);
  EXPECT_FLOAT_EQ(w.trial->bestTime, w.trial->time);
  EXPECT_EQ(w.trial->missedGates, 0);
  EXPECT_NEAR(Stored(w, pref_keys::TrialBestKey("test")), 8000, 10);
  EXPECT_NEAR(Stored(w, pref_keys::TrialSplitKey("test", 1)), 2000, 10);
  EXPECT_NEAR(Stored(w, pref_keys::TrialSplitKey("test", 4)), 8000, 10);
  EXPECT_TRUE(std::filesystem::exists(w.data / "ghost_test.json"));
  ASSERT_TRUE(w.ghost->HasRun());
  EXPECT_NEAR(w.ghost->duration(), 8, 0.11) << "a sample every 0.1 s from the start line on";
}

TEST(TimeTrial, ASlowerRunKeepsTheBestAndRacesTheGhostOfIt) {
  test::TrialWorld w;
  w.RideTo(kPast, 10);
  // The scene is built again, so w.trial and w.ghost now point to new components; the best time
  // and the ghost can only come from what was stored.
  w.RestartGame();
  ASSERT_TRUE(w.ghost->HasRun()) << "read back from the data folder";
  EXPECT_NEAR(w.trial->bestTime, 8, 0.01);
  w.Place(kBefore);
  // 23.6 m past the start line at 8 m/s is 2.95 s. In that time the best run, at 10 m/s, covered
  // 29.5 m and stood at z = 39.5. The split is positive when the run is behind the best.
  w.RideTo({0, 0.33f, 33.6f}, 8);  // 2.95 s after the start line
  EXPECT_TRUE(w.ghost->object().activeSelf());
  EXPECT_NEAR(w.ghost->object().position().z, 39.5, 0.3) << "the best run was 6 m further on";
  EXPECT_NEAR(w.trial->lastSplit, 0.5, 0.02) << "2.5 s to the first checkpoint against 2.0";
  w.RideTo(kPast, 8);
  EXPECT_EQ(w.trial->state, TrialState::finished);
  EXPECT_NEAR(w.trial->time, 10, 0.01);
  EXPECT_NEAR(w.trial->bestTime, 8, 0.01);
  EXPECT_NEAR(Stored(w, pref_keys::TrialBestKey("test")), 8000, 10);
  // The slower run counts although it sets no best; the run before the restart is not in this
  // number.
  EXPECT_EQ(w.trial->counted, 1);
}

// Around the second checkpoint (x = 8 at z = 50), twice as fast as the best: not counted.
TEST(TimeTrial, ARunThatMissesAGateDoesNotCount) {
  test::TrialWorld w;
  w.RideTo(kPast, 10);
  // Taken after the best run has written its ghost, so that an equal time at the end shows the
  // file was not written again.
  const std::filesystem::file_time_type written =
      std::filesystem::last_write_time(w.data / "ghost_test.json");
  w.Place(kBefore);
  // The gates reach 3 m to each side of x = 0, so x = 8 at z = 50 is well outside. The detour
  // comes back to the middle before the gate at z = 70.
  for (Vec3 to : {Vec3{0, 0.33f, 40}, Vec3{8, 0.33f, 45}, Vec3{8, 0.33f, 55}, Vec3{0, 0.33f, 60}})
    w.RideTo(to, 20);
  EXPECT_EQ(w.gates[2]->look, GateLook::Next) << "not missed until a later gate is passed";
  w.RideTo({0, 0.33f, 75}, 20);
  EXPECT_EQ(w.trial->nextGate, 4) << "on past the missed gate";
  EXPECT_EQ(w.gates[2]->look, GateLook::Missed);
  EXPECT_EQ(w.gates[3]->look, GateLook::Passed);
  EXPECT_EQ(w.trial->missedGates, 1);
  w.RideTo(kPast, 20);
  EXPECT_EQ(w.trial->state, TrialState::finished);
  // About 89 m from line to line at 20 m/s is some 4.5 s. That would beat the stored 8 s, so only
  // the missed gate can keep the best as it is.
  EXPECT_LT(w.trial->time, 5);
  EXPECT_NEAR(w.trial->bestTime, 8, 0.01);
  EXPECT_NEAR(Stored(w, pref_keys::TrialBestKey("test")), 8000, 10);
  EXPECT_EQ(std::filesystem::last_write_time(w.data / "ghost_test.json"), written);
}

// Both ways of restarting must leave the same state: idle, clock at zero, gates as at the
// beginning, and a following run timed from its own start line.
TEST(TimeTrial, ARestartPutsTheRiderBeforeTheStartAndStopsTheClock) {
  struct Case {
    const char* what;
    void (*restart)(test::TrialWorld&);
  };
  const Case cases[] = {
      {"the R key",
       [](test::TrialWorld& w) {
         w.Frame({Key::R});
         w.FrameOf(0.02f);
       }},
      {"the restart button", [](test::TrialWorld& w) { w.trial->Restart(); }},
  };
  for (const Case& c : cases) {
    test::TrialWorld w;
    // Ends 3 m off the middle, so the check of the place below also shows that the sideways offset
    // is undone. The path is still inside the gate at z = 30, where x is 2.25.
    w.RideTo({3, 0.33f, 40}, 10);
    ASSERT_EQ(w.trial->state, TrialState::running) << c.what;
    c.restart(w);
    EXPECT_EQ(w.trial->state, TrialState::idle) << c.what;
    EXPECT_EQ(w.trial->time, 0) << c.what;
    EXPECT_NEAR(Distance(w.bike->position(), w.startPlace->position()), 0, 0.05) << c.what;
    EXPECT_EQ(w.reset->restartPlace, nullptr) << c.what << ": an idle R resets as usual";
    EXPECT_EQ(w.gates[0]->look, GateLook::Next) << c.what;
    EXPECT_EQ(w.gates[1]->look, GateLook::Waiting) << c.what;
    // From the restart place at z = 5 the start line is 5 m ahead, leaving 10 m of timed riding,
    // or 1 s. A clock that had kept the old run's time would show more.
    w.RideTo({0, 0.33f, 20}, 10);
    EXPECT_EQ(w.trial->state, TrialState::running) << c.what << ": a new run from the start";
    EXPECT_NEAR(w.trial->time, 1, 0.03) << c.what;
  }
}

TEST(TimeTrial, ABicycleNotRiddenPassesNoGateAndLeavingItEndsTheRun) {
  test::TrialWorld w;
  w.RideTo({0, 0.33f, 25}, 10);
  w.status->dislodged = true;  // thrown off: the bicycle slides on alone
  // Crosses the gate at z = 30 while thrown off, so the next gate must stay 1.
  w.RideTo({0, 0.33f, 35}, 10);
  EXPECT_EQ(w.trial->nextGate, 1);
  EXPECT_EQ(w.trial->state, TrialState::running) << "the clock runs on through a crash";
  // The flag is cleared and a frame run before the bicycle is switched off, so the idle state
  // checked below comes from the parking and not from the throw.
  w.status->dislodged = false;
  w.FrameOf(0.02f);
  w.bike->SetActive(false);  // got off: the bicycle is parked
  w.FrameOf(0.02f);
  EXPECT_EQ(w.trial->state, TrialState::idle);
}

// Each row writes times to the store and restarts, so that a new trial reads them. The best and
// the splits are judged apart: a fitting best of 8 s survives splits that are dropped, while a
// best that is dropped reads as 0.
TEST(TimeTrial, StoredTimesThatFitNoRunAreLoggedAndDropped) {
  struct Case {
    const char* what;
    int best;
    std::vector<int> splits;
    const char* text;  // stored as the best instead of a number, when set
    float bestTime;
    bool splitsKept;
  };
  const Case cases[] = {
      {"a fitting best", 8000, {2000, 4000, 6000, 8000}, nullptr, 8, true},
      {"a best below zero", -5, {}, nullptr, 0, false},
      {"text for the best", 0, {}, "fast", 0, false},
      {"splits that do not rise", 8000, {2000, 6000, 4000, 8000}, nullptr, 8, false},
      {"a last split that is not the best", 8000, {2000, 4000, 6000, 7000}, nullptr, 8, false},
  };
  for (const Case& c : cases) {
    test::TrialWorld w;
    const std::string key = pref_keys::TrialBestKey("test");
    if (c.text)
      w.prefs().SetString(key, c.text);
    else
      w.prefs().SetInt(key, c.best);
    // Splits are numbered from 1, after the gate they belong to. A row without splits stores none.
    for (std::size_t i = 0; i < c.splits.size(); ++i)
      w.prefs().SetInt(pref_keys::TrialSplitKey("test", static_cast<int>(i) + 1), c.splits[i]);
    // Only lines logged during the restart may count below.
    w.log.clear();
    w.RestartGame();
    EXPECT_NEAR(w.trial->bestTime, c.bestTime, 1e-3) << c.what;
    // A last split of 0 stands for no splits kept.
    EXPECT_EQ(w.trial->bestSplits.back() > 0, c.splitsKept) << c.what;
    // Losing either the best or the splits must be logged; a row that keeps both must log nothing
    // from the trial.
    const bool fits = c.bestTime > 0 && c.splitsKept;
    EXPECT_EQ(test::AnyLineContains(w.log, "TimeTrial"), !fits) << c.what;
  }
}

}  // namespace
}  // namespace bg
