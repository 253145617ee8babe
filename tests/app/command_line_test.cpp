/*
 * Feeds argument lists straight to ParseCommandLine, with no program name in front, and checks the
 * Options it fills or the message it gives. One test reads a long valid line back field by field.
 * The other two walk tables in which a row holds arguments and a fragment of the message, matched
 * with find, so the wording around the fragment may change freely. Each row gets new Options and a
 * new error string, so no row depends on the one before it.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace bg {
namespace {

TEST(CommandLine, ReadsEveryOption) {
  Options o;
  std::string error;
  std::vector<std::string> args = {"--scene",
                                   "BikeLab",
                                   "--headless",
                                   "--seconds",
                                   "2.5",
                                   "--frame-dt",
                                   "0.0333",
                                   "--fixed-dt",
                                   "0.01",
                                   "--input",
                                   "in.json",
                                   "--trace",
                                   "t.jsonl",
                                   "--trace-every",
                                   "3",
                                   "--trace-live",
                                   "--watch",
                                   "A.b",
                                   "--watch",
                                   "@X.position",
                                   "--data-dir",
                                   "d",
                                   "--content",
                                   "c",
                                   "--screenshot",
                                   "shot@1.5.png@2",
                                   "--size",
                                   "640x360",
                                   "--seed",
                                   "7",
                                   "--touch",
                                   "--stats",
                                   "--quiet",
                                   "--playback",
                                   "ride.json"};
  // Stops here on failure, because the checks below dereference seconds, dataDir and contentDir,
  // which a failed parse may have left unset.
  ASSERT_TRUE(ParseCommandLine(args, o, error)) << error;
  EXPECT_EQ(o.scene, "BikeLab");
  EXPECT_TRUE(o.headless && o.touch && o.stats && o.quiet);
  EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
  EXPECT_FLOAT_EQ(o.frameDt, 0.0333f);
  EXPECT_FLOAT_EQ(o.fixedDt, 0.01f);
  EXPECT_EQ(o.traceEvery, 3);
  EXPECT_TRUE(o.traceLive);
  // A repeated --watch adds to the list in the order given instead of replacing the earlier one.
  EXPECT_EQ(o.watches, (std::vector<std::string>{"A.b", "@X.position"}));
  ASSERT_EQ(o.screenshots.size(), 1u);
  EXPECT_EQ(o.screenshots[0].file, "shot@1.5.png") << "the last @ separates the time";
  EXPECT_DOUBLE_EQ(o.screenshots[0].seconds, 2);
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 360);
  EXPECT_EQ(*o.dataDir, "d");
  EXPECT_EQ(*o.contentDir, "c");
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.playbackFile, "ride.json");
}

TEST(CommandLine, RejectsBadArgumentsWithOneMessageNamingThem) {
  struct Case {
    std::vector<std::string> args;
    const char* expected;
  };
  // Rows about another option carry --headless with --frames 3, so that the complaint about a
  // headless run without a length cannot take the place of the message under test. In "--stats=1"
  // the value is not split off at the equals sign: the whole word is the unknown argument.
  const Case cases[] = {
      {{"--bogus"}, "unknown argument --bogus"},
      {{"--seconds"}, "--seconds needs a value"},
      {{"--headless", "--seconds", "-1"}, "--seconds -1: expected a positive number"},
      {{"--headless", "--frames", "2.5"}, "--frames 2.5: expected a number of frames in [1, "},
      {{"--headless", "--seconds", "nan"}, "--seconds nan"},
      {{"--headless", "--frames", "3", "--frame-dt", "0"}, "--frame-dt 0: expected seconds"},
      {{"--headless", "--frames", "3", "--size", "640"}, "--size 640: expected WIDTHxHEIGHT"},
      {{"--headless", "--frames", "3", "--screenshot", "a.png"}, "expected FILE@SECONDS"},
      {{"--headless", "--frames", "3", "--screenshot", "a.png@x"}, "expected FILE@SECONDS"},
      {{"--headless", "--frames", "3", "--trace-every", "0"}, "--trace-every 0"},
      {{"--headless", "--frames", "3", "--trace-live"}, "--trace-live needs --trace FILE"},
      {{"--headless"}, "--headless needs --seconds or --frames"},
      {{"--frames", "3", "--seconds", "1"}, "alternatives"},
      {{"--stats=1"}, "unknown argument --stats=1"},
      {{"--playback", ""}, "--playback \"\": expected a file"},
      {{"--record", "a.json", "--playback", "b.json"}, "--record and --playback are alternatives"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    // Only the first argument is printed, which is "--headless" for many rows; the error text in
    // the next check tells those apart.
    EXPECT_FALSE(ParseCommandLine(c.args, o, error)) << c.args[0];
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

// Each number is checked as the value the engine gets, against what the engine honours: a value
// that would silently turn into something else (0, a clamped frame, an overflowed count) is
// refused, naming the option and the range.
TEST(CommandLine, RefusesNumbersTheEngineCannotHonour) {
  // A row starts with the option and its value. The trace in the loop reads args[1], so a row
  // needs at least two entries.
  struct Case {
    std::vector<std::string> args;
    const char* expected;  // empty: accepted
  };
  // Both ends of a range are accepted, and rows sit on either side of a limit. At the default step
  // 0.001 s is 0.06 of a frame, too short; 3e5 s at 0.0001 s is 3e9 frames, above 2147483647.
  // 7680x4320 is exactly 33177600 pixels, while 8192x8192 has legal sides but 67108864 pixels.
  const Case cases[] = {
      {{"--frame-dt", "1e-300"}, "--frame-dt 1e-300: expected seconds in [0.0001, 0.333]"},
      {{"--frame-dt", "0.5"}, "--frame-dt 0.5: expected seconds in [0.0001, 0.333]"},
      {{"--frame-dt", "0.333"}, ""},
      {{"--frame-dt", "0.0001"}, ""},
      {{"--fixed-dt", "1e-30"}, "--fixed-dt 1e-30: expected seconds in [0.0001, 0.333]"},
      {{"--fixed-dt", "2"}, "--fixed-dt 2: expected seconds in"},
      {{"--seconds", "1e18"}, "--seconds 1e+18: expected 1 to 2147483647 frames of 0.0166667 s"},
      {{"--seconds", "0.001"}, "--seconds 0.001: expected 1 to 2147483647 frames"},
      {{"--seconds", "1", "--frame-dt", "0.0001"}, ""},
      {{"--seconds", "3e5", "--frame-dt", "0.0001"}, "frames of 0.0001 s (--frame-dt)"},
      {{"--frames", "99999999999"}, "--frames 99999999999: expected a number of frames in [1,"},
      {{"--scene", ""}, "--scene \"\": expected a scene name"},
      {{"--input", ""}, "--input \"\": expected a file"},
      {{"--trace", ""}, "--trace \"\": expected a file"},
      {{"--seed", "x\ny"}, "--seed x\\x0Ay: expected a whole number"},
      // Every frame of a run with screenshots is drawn at --size: no more than an 8K frame.
      {{"--size", "7680x4320"}, ""},
      {{"--size", "16384x1000"}, ""},
      {{"--size", "8192x8192"},
       "--size 8192x8192: expected WIDTHxHEIGHT, each side 1 to 16384, at "
       "most 33177600 pixels (7680x4320)"},
      {{"--size", "16385x10"}, "--size 16385x10: expected WIDTHxHEIGHT"},
      {{"--size", "0x10"}, "--size 0x10: expected WIDTHxHEIGHT"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // A headless run needs a length, but --frames and --seconds exclude each other, so --frames 3
    // is added only where the row gives neither.
    if (c.args[0] != "--seconds" && c.args[0] != "--frames")
      args.insert(args.end(), {"--frames", "3"});
    Options o;
    std::string error;
    bool ok = ParseCommandLine(args, o, error);
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    // An empty fragment marks a row that must be accepted, so the expected result is read off its
    // first character.
    EXPECT_EQ(ok, *c.expected == '\0') << error;
    // Searching for an empty string succeeds at position 0, so for accepted rows this check passes
    // whatever error holds.
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace bg
