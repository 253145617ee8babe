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
                                   "--watch",
                                   "A.b",
                                   "--watch",
                                   "@X.position",
                                   "--data-dir",
                                   "d",
                                   "--screenshot",
                                   "shot@1.5.png@2",
                                   "--size",
                                   "640x360",
                                   "--seed",
                                   "7",
                                   "--touch"};
  ASSERT_TRUE(ParseCommandLine(args, o, error)) << error;
  EXPECT_EQ(o.scene, "BikeLab");
  EXPECT_TRUE(o.headless && o.touch);
  EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
  EXPECT_FLOAT_EQ(o.frameDt, 0.0333f);
  EXPECT_FLOAT_EQ(o.fixedDt, 0.01f);
  EXPECT_EQ(o.traceEvery, 3);
  EXPECT_EQ(o.watches, (std::vector<std::string>{"A.b", "@X.position"}));
  ASSERT_EQ(o.screenshots.size(), 1u);
  EXPECT_EQ(o.screenshots[0].file, "shot@1.5.png") << "the last @ separates the time";
  EXPECT_DOUBLE_EQ(o.screenshots[0].seconds, 2);
  EXPECT_EQ(o.width, 640);
  EXPECT_EQ(o.height, 360);
  EXPECT_EQ(*o.dataDir, "d");
  EXPECT_EQ(o.seed, 7u);
}

TEST(CommandLine, RejectsBadArgumentsWithOneMessageNamingThem) {
  struct Case {
    std::vector<std::string> args;
    const char* expected;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown argument --bogus"},
      {{"--seconds"}, "--seconds needs a value"},
      {{"--headless", "--seconds", "-1"}, "--seconds -1: expected a positive number"},
      {{"--headless", "--frames", "2.5"}, "--frames 2.5: expected a positive number of frames"},
      {{"--headless", "--seconds", "nan"}, "--seconds nan"},
      {{"--headless", "--frames", "3", "--frame-dt", "0"}, "--frame-dt 0: expected seconds"},
      {{"--headless", "--frames", "3", "--size", "640"}, "--size 640: expected WIDTHxHEIGHT"},
      {{"--headless", "--frames", "3", "--screenshot", "a.png"}, "expected FILE@SECONDS"},
      {{"--headless", "--frames", "3", "--screenshot", "a.png@x"}, "expected FILE@SECONDS"},
      {{"--headless", "--frames", "3", "--trace-every", "0"}, "--trace-every 0"},
      {{"--headless"}, "--headless needs --seconds or --frames"},
      {{"--frames", "3", "--seconds", "1"}, "alternatives"},
  };
  for (const Case& c : cases) {
    Options o;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(c.args, o, error)) << c.args[0];
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace bg
