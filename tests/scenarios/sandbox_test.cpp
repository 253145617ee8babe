/*
 * Runs the real program on the Sandbox scene and judges it from outside, by exit code, printed
 * text and trace file. One test compares the traces of two equal runs, the others check that a run
 * which cannot go ahead ends with the right code and a single line of explanation.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "run_game.h"

namespace bg::testing {
namespace {

std::vector<std::string> SandboxArgs(const GameRunner& g, const std::string& trace) {
  return {
      "--headless",     "--scene",     "Sandbox",      "--seconds",         "2",
      "--trace",        g.Path(trace), "--watch",      "@Swinger.position", "--watch",
      "Blinker.blinks", "--watch",     "@Bulb.active", "--watch",           "Oscillator.origin"};
}

TEST(Sandbox, TwoHeadlessSecondsGiveOneHundredTwentyIdenticalLines) {
  GameRunner g;
  // Both runs share one data folder, so each needs a trace name of its own or the second would
  // replace the first.
  RunResult first = g.Run(SandboxArgs(g, "a.jsonl"));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  RunResult second = g.Run(SandboxArgs(g, "b.jsonl"));
  ASSERT_EQ(second.exitCode, 0) << second.output;
  auto a = g.ReadLines("a.jsonl");
  // Two seconds at 60 frames each make 120 lines. This must hold before a.back() and a[59] are
  // used below.
  ASSERT_EQ(a.size(), 120u);
  EXPECT_EQ(a, g.ReadLines("b.jsonl"));

  auto last = nlohmann::json::parse(a.back());
  EXPECT_EQ(last["frame"], 120);
  EXPECT_EQ(last["scene"], "Sandbox");
  // A blink every half second from its start in frame 1: frames 31, 61 and 91.
  EXPECT_EQ(last["Blinker.blinks"], 3);
  EXPECT_EQ(last["@Bulb.active"], false);
  // The swinger moved along x and came back towards its origin at the end of a half period.
  auto mid = nlohmann::json::parse(a[59]);
  // Frames count from 1, so index 59 is frame 60, one second in; [0] is x.
  EXPECT_GT(mid["@Swinger.position"][0].get<double>(), 2.0);
}

TEST(Sandbox, BadInputStopsWithExitCodeTwoAndOneLine) {
  GameRunner g;
  g.WriteFile("bad.json", R"([{"t": 0, "key": "Hyper", "down": true}])");
  struct Case {
    std::vector<std::string> args;
    const char* expected;
  };
  const Case cases[] = {
      {{"--headless", "--frames", "2", "--scene", "Nowhere"}, "Nowhere"},
      {{"--headless", "--frames", "2", "--scene", "7"},
       "build_index.json: no scene at build index 7"},
      {{"--headless", "--frames", "2", "--scene", "Sandbox", "--watch", "Nope.x"}, "Nope"},
      {{"--headless", "--frames", "2", "--scene", "Sandbox", "--input", g.Path("bad.json")},
       "unknown key \"Hyper\""},
      {{"--headless", "--frames", "2", "--scene", "Sandbox", "--trace", g.Path("no/such/dir/t")},
       "cannot write"},
      {{"--headless"}, "--seconds or --frames"},
      {{"--headless", "--frames", "3", "--scene", "Sandbox", "--screenshot",
        g.Path("no/such/dir/shot.png@0")},
       "no/such/dir/shot.png"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after one fails.
  for (const Case& c : cases) {
    RunResult r = g.Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    // The output holds stdout and stderr together, so one newline means nothing else was printed
    // on either.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

TEST(Sandbox, WithoutADisplayAWindowedRunSaysSoInOneLine) {
  // The child inherits these variables, so with either one set it could open a window and the
  // failure checked here would not come.
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "a display exists";
  GameRunner g;
  RunResult r = g.Run({"--frames", "2", "--scene", "Sandbox"});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

}  // namespace
}  // namespace bg::testing
