/*
 * Checks clip files from their text to the sampled pose: how values between keys are found, what
 * the parser refuses and where it places the fault, and what it fills in for a missing name or
 * length. ParseClip reports a bad file by throwing SceneError with a JSON path in its text. The
 * last two tests work on files outside this code: the clips in the content folder, and the output
 * of the authoring script, which must equal the clip kept with the tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "anim_world.h"
#include "engine/animation/animation_clip.h"
#include "engine/animation/clip_library.h"
#include "engine/scene_io/json_document.h"
#include "support/file_text.h"

namespace bg::test {
namespace {

TEST(Clip, TracksHoldOutsideTheirKeysAndInterpolateBetween) {
  const std::vector<PositionKey> positions = {
      {0.5f, {0, 0, 0}}, {1.0f, {2, 0, 0}}, {2.0f, {2, 4, 0}}};
  struct Case {
    float time;
    Vec3 expected;
  };
  // The share of a segment is counted from its first key: at 0.75 it is (0.75 - 0.5) / (1 - 0.5) =
  // 0.5, and at 1.25 it is 0.25, which takes y to 0.25 x 4 = 1.
  const Case cases[] = {
      {0.0f, {0, 0, 0}},   // before the first key
      {0.75f, {1, 0, 0}},  // halfway through the first segment
      {1.0f, {2, 0, 0}},   // on a key
      {1.25f, {2, 1, 0}},  // a quarter into the second
      {9.0f, {2, 4, 0}},   // after the last
  };
  for (const Case& c : cases) {
    const Vec3 v = SamplePosition(positions, c.time);
    EXPECT_NEAR(Distance(v, c.expected), 0, 1e-6f) << "at " << c.time;
  }
  // Rotations take the shorter arc: 350 to 10 degrees of yaw passes through 0, not 180.
  const std::vector<RotationKey> rotations = {{0, Quat::Euler(0, 350, 0)},
                                              {1, Quat::Euler(0, 10, 0)}};
  EXPECT_NEAR(Angle(SampleRotation(rotations, 0.5f), Quat::Identity()), 0, 1e-3f);
}

TEST(Clip, MalformedFilesNameTheValueAtFault) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // A key may be nested, [time, [x, y, z]], or flat, [time, x, y, z], and the path follows the
  // form used: a bad y is at /1/1 in the first and at /2 in the second. Key times must strictly
  // increase, so a second key at 0 is refused.
  const Case cases[] = {
      {R"({"tracks": [)", "clip.json: "},
      {R"([])", "expected an object with \"tracks\""},
      {R"({"name": "X"})", "missing \"tracks\""},
      {R"({"tracks": [], "speed": 1})", "/speed: unknown key"},
      {R"({"tracks": [{"rotations": [[0, [0, 0, 0]]]}]})", "/tracks/0/bone"},
      {R"({"tracks": [{"bone": "B"}]})", "/tracks/0: a track needs"},
      {R"({"tracks": [{"bone": "B", "rotations": [[0, [0, 0, 0]], [0, [0, 1, 0]]]}]})",
       "/tracks/0/rotations/1/0: key times must increase"},
      {R"({"tracks": [{"bone": "B", "positions": [[-1, [0, 0, 0]]]}]})",
       "/tracks/0/positions/0/0: expected a time"},
      {R"({"tracks": [{"bone": "B", "positions": [[0, [0, 0]]]}]})",
       "/tracks/0/positions/0/1: expected 3 numbers"},
      {R"({"tracks": [{"bone": "B", "rotations": [[0, [0, 0, 0, 0]]]}]})",
       "/tracks/0/rotations/0/1: a quaternion must not be zero"},
      {R"({"tracks": [{"bone": "B", "rotations": [[0, [0, "a", 0]]]}]})",
       "/tracks/0/rotations/0/1/1: expected a number"},
      {R"({"tracks": [{"bone": "B", "rotations": [0]}]})", "/tracks/0/rotations/0: expected [time"},
      {R"({"tracks": [{"bone": "B", "rotations": [[0, 0, "a", 0]]}]})",
       "/tracks/0/rotations/0/2: expected a number"},
      {R"({"tracks": [{"bone": "B", "positions": [[0, 0, 0, 0, 1]]}]})",
       "/tracks/0/positions/0: expected [time, x, y, z]"},
      {R"({"tracks": [{"bone": "B", "rotations": [[0, 0, 0, 0, 0]]}]})",
       "/tracks/0/rotations/0: a quaternion must not be zero"},
      {R"({"length": 0, "tracks": []})", "/length: expected a number of seconds above 0"},
  };
  for (const Case& c : cases) {
    try {
      ParseClip(c.text, "clip.json", "clip");
      // Reached only when the parser accepted the text. An exception of another type is not caught
      // here and fails the test as well.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const SceneError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos)
          << e.what() << "\n  expected " << c.expected;
    }
  }
}

// The length is taken over all tracks: B ends at 0.8 and C at 1.5, so the clip lasts 1.5 s. B also
// mixes a nested key with a flat one in the same track.
TEST(Clip, LengthDefaultsToTheLastKeyAndNameToTheFile) {
  const AnimationClip clip = ParseClip(
      R"({"tracks": [{"bone": "B", "rotations": [[0, [0, 0, 0]], [0.8, 0, 0, 0, 1]]},
                     {"bone": "C", "positions": [[1.5, 0, 0, 0]]}]})",
      "c.json", "c");
  EXPECT_EQ(clip.name, "c");
  EXPECT_FLOAT_EQ(clip.length, 1.5f);
}

// Clips other people author land in content/animations: every one of them must load.
TEST(Clip, EveryContentClipLoads) {
  const std::filesystem::path folder = BG_SOURCE_DIR "/content/animations";
  // With an error code the iteration is empty when the folder does not exist, instead of throwing,
  // so a tree without such clips passes.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".json") continue;
    EXPECT_NO_THROW(ParseClip(FileText(entry.path().string()), entry.path().string(),
                              entry.path().stem().string()));
  }
}

TEST(Clip, AuthoringScriptOutputLoadsAsWritten) {
  TempFolder folder;
  const std::string script = BG_SOURCE_DIR "/scripts/make-clips";
  const std::string poses = std::string(kAnimData) + "/humanoid_poses.json";
  ASSERT_EQ(
      std::system((script + " " + poses + " --out " + folder.path() + " > /dev/null").c_str()), 0);
  const AnimationClip made =
      ParseClip(FileText(folder / "humanoid_ride.json"), "humanoid_ride.json", "humanoid_ride");
  const std::string kept = std::string(kAnimData) + "/animations/humanoid_ride.json";
  EXPECT_EQ(FileText(folder / "humanoid_ride.json"), FileText(kept))
      << "the test clips are the script's output; rebuild them with scripts/make-clips";
  // The name comes from the file; the fallback passed to ParseClip was "humanoid_ride".
  ASSERT_EQ(made.name, "Ride");
  // The looping clip comes back to its first pose at its end.
  for (const ClipTrack& t : made.tracks) {
    // A track with a single rotation has no second pose to compare, and one with positions only
    // has no first or last rotation to read.
    if (t.rotations.size() < 2) continue;
    EXPECT_NEAR(Angle(t.rotations.front().value, t.rotations.back().value), 0, 1e-3f) << t.bone;
    // The last key must lie exactly at the clip's end, or the pose would stand still for a moment
    // before each new round.
    EXPECT_FLOAT_EQ(t.rotations.back().time, made.length);
  }
}

}  // namespace
}  // namespace bg::test
