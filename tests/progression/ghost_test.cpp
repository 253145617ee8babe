// The ghost of the best run: the file it is kept in, read back as a recording, and the files
// that are no ghost of this course.
#include <gtest/gtest.h>

#include <fstream>

#include "bicycle/ride_recording.h"
#include "platform/record_text.h"
#include "progression/ghost_rider.h"
#include "progression/time_trial.h"
#include "support/file_text.h"
#include "trial_world.h"

namespace bg {
namespace {

// The course runs from z = 10 to z = 90, so a ride to here crosses both lines and finishes the
// run.
constexpr Vec3 kPast{0, 0.33f, 100};

TEST(Ghost, TheBestRunIsARecordingThatStartsAtTheStartLineAndRidesTheCourse) {
  test::TrialWorld w;
  w.RideTo(kPast, 10);
  RideRecording run;
  std::string error;
  ASSERT_TRUE(ReadRecordText(test::FileText(w.data / "ghost_test.json"), run, error)) << error;
  EXPECT_EQ(run.frameIncrement, 5) << "a sample every 0.1 s: five steps of 0.02 s";
  // 8 s at a sample every 0.1 s is 80 intervals, and the sample on the start line makes 81.
  ASSERT_GE(run.samples(), 81u);
  EXPECT_LE(run.samples(), 82u) << "8 s of run and at most one step past the finish";
  EXPECT_NEAR(run.bicyclePositionTransform.front().z, 10, 0.01) << "sampled on the start line";
  // Sample 40 is 40 x 0.1 = 4 s into the run, so the bicycle is at 10 + 40 = 50.
  EXPECT_NEAR(run.bicyclePositionTransform[40].z, 50, 0.01) << "4 s later, 40 m on";
  EXPECT_EQ(run.movementInstructionSet.size(), run.samples());
  // The ghost shows the run as it went, between its samples too.
  w.ghost->PoseAt(2.05f);
  // 2.05 s falls halfway between sample 20 at z = 30 and sample 21 at z = 31.
  EXPECT_NEAR(w.ghost->object().position().z, 30.5f, 0.01);
}

// Each file is put in the data folder before the scene starts again; none may stop a new run.
TEST(Ghost, AFileThatIsNoGhostOfTheCourseIsOneLogLineAndNoGhost) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Builds a recording of two samples that is sound apart from what the case passes in. The second
  // argument is the whole last list, so "[0]" leaves it one entry short of the others.
  auto recording = [](const char* positions, const char* count) {
    return std::string(R"({"frameIncrement": 5, "bicyclePositionTransform": )") + positions +
           R"(, "bicycleRotationTransform": [[0, 0, 0, 1], [0, 0, 0, 1]],
               "movementInstructionSet": [{"x": 0, "y": 1}, {"x": 0, "y": 1}],
               "sprintInstructionSet": [false, false], "sprintInstructionSet2": [false, false],
               "bHopInstructionSet": )" +
           count + "}";
  };
  const Case cases[] = {
      {"broken JSON", R"({"frameIncrement": 5, )"},
      {"not an object", "[1, 2, 3]"},
      {"a field of the wrong kind", R"({"bicyclePositionTransform": "fast"})"},
      {"an unknown field", R"({"lapTimes": [1, 2]})"},
      {"lists of different lengths", recording("[[0, 0.33, 10], [0, 0.33, 90]]", "[0]")},
      {"a single sample", R"({"movementInstructionSet": [{"x": 0, "y": 0}],
          "bicyclePositionTransform": [[0, 0.33, 10]], "bicycleRotationTransform": [[0, 0, 0]],
          "sprintInstructionSet": [false], "sprintInstructionSet2": [false],
          "bHopInstructionSet": [0]})"},
      {"a ride somewhere else", recording("[[60, 0.33, -40], [60, 0.33, 40]]", "[0, 0]")},
      {"a position that is no number", recording("[[0, null, 10], [0, 0.33, 90]]", "[0, 0]")},
      {"a frame step of 0", R"({"frameIncrement": 0})"},
  };
  for (const Case& c : cases) {
    test::TrialWorld w;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // restart reads it.
    std::ofstream(w.data / "ghost_test.json") << c.text;
    // Drops whatever the first start logged, so the count below covers only the restart.
    w.log.clear();
    w.RestartGame();
    int lines = 0;
    for (const std::string& line : w.log)
      lines += line.find("ghost_test.json") != std::string::npos;
    EXPECT_EQ(lines, 1) << c.what;
    EXPECT_FALSE(w.ghost->HasRun()) << c.what;
    // z = 20 lies past the start line and well before the finish, so a healthy trial must be
    // running here, with no ghost shown beside it.
    w.RideTo({0, 0.33f, 20}, 10);
    EXPECT_EQ(w.trial->state, TrialState::running) << c.what;
    EXPECT_FALSE(w.ghost->object().activeSelf()) << c.what;
  }
}

TEST(Ghost, ANewBestReplacesTheGhostAndAnAbsentFileIsNoMessage) {
  test::TrialWorld w;
  w.RideTo(kPast, 8);
  const float slow = w.ghost->duration();
  w.Place({0, 0.33f, 0});
  w.RideTo(kPast, 16);
  // 80 m takes 10 s at 8 m/s and 5 s at 16 m/s, so the new ghost must last less than 6 s. Keeping
  // the old one would fail.
  EXPECT_LT(w.ghost->duration(), slow * 0.6f);
  w.RestartGame();
  // The tolerance of 0.11 leaves room for one sample interval of 0.1 s at the end of the run.
  EXPECT_NEAR(w.ghost->duration(), 5, 0.11) << "the faster run was kept";

  // A new world has no ghost file yet, which is normal for a first ride and must not be logged.
  test::TrialWorld fresh;
  for (const std::string& line : fresh.log)
    EXPECT_EQ(line.find("ghost"), std::string::npos) << line;
}

}  // namespace
}  // namespace bg
