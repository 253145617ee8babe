// --stats reports per-phase frame times and the peak memory at the end of a run, and watching
// the clock changes nothing the run does.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "run_game.h"

namespace bg::testing {
namespace {

// Runs the game with --stats and checks the printed timing table against limits that hold on any
// machine: ordered percentiles, phases no longer than the frame, and a peak close to the one
// measured from outside. Rows turns the output into a map by phase name, which both tests then
// look up.
struct Row {
  double median = -1, p95 = -1, p99 = -1;
};

// "stats: NAME median p95 p99" rows by name; other lines are skipped.
std::map<std::string, Row> Rows(const std::string& output) {
  std::map<std::string, Row> rows;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string prefix, name;
    Row r;
    // A line counts only if three numbers follow the name, so "stats: 60 frames" is dropped at
    // "frames" and a rendering row reading "not rendered" at "not".
    if (words >> prefix >> name >> r.median >> r.p95 >> r.p99 && prefix == "stats:") rows[name] = r;
  }
  return rows;
}

// Both runs share these arguments and differ only in the trace's name, so any difference between
// the traces comes from --stats.
std::vector<std::string> Args(const GameRunner& g, const std::string& trace) {
  return {"--headless",
          "--scene",
          "BikeLab",
          "--seconds",
          "1",
          "--trace",
          g.Path(trace),
          "--watch",
          "BicycleController.currentTopSpeed",
          "--watch",
          "@Bike.velocity"};
}

TEST(FrameStats, HeadlessReportHasEveryPhaseAndLeavesTheTraceAlone) {
  GameRunner g;
  const RunResult plain = g.Run(Args(g, "plain.jsonl"));
  ASSERT_EQ(plain.exitCode, 0) << plain.output;
  std::vector<std::string> args = Args(g, "timed.jsonl");
  args.push_back("--stats");
  const RunResult timed = g.Run(args);
  ASSERT_EQ(timed.exitCode, 0) << timed.output;
  EXPECT_EQ(g.ReadLines("plain.jsonl"), g.ReadLines("timed.jsonl"));
  EXPECT_EQ(plain.output.find("stats:"), std::string::npos) << "only when asked";

  // One second at 60 frames a second.
  EXPECT_NE(timed.output.find("stats: 60 frames"), std::string::npos) << timed.output;
  const auto rows = Rows(timed.output);
  for (const char* phase : {"frame", "physics", "components", "animation"}) {
    ASSERT_TRUE(rows.count(phase)) << phase << " missing in\n" << timed.output;
    const Row& r = rows.at(phase);
    EXPECT_TRUE(std::isfinite(r.p99)) << phase;
    EXPECT_GE(r.median, 0) << phase;
    EXPECT_LE(r.median, r.p95) << phase;
    EXPECT_LE(r.p95, r.p99) << phase;
    // "frame" comes first in the list, so its row is known to exist here. The slack absorbs
    // rounding in the printed figures: a frame p99 of 2 admits up to 2.0012.
    EXPECT_LE(r.p99, rows.at("frame").p99 * 1.0001 + 0.001) << phase << " within the frame";
  }
  EXPECT_GT(rows.at("physics").p99, 0) << "the bicycle's steps were timed";
  EXPECT_NE(timed.output.find("rendering  not rendered"), std::string::npos) << timed.output;
  EXPECT_NE(timed.output.find("MB (VmHWM)"), std::string::npos) << timed.output;
}

TEST(FrameStats, RenderedRunTimesTheRenderingAndItsPeakMemory) {
  GameRunner g;
  // The screenshot is what makes a headless run render; 0.4 s falls inside the half second that 30
  // frames last.
  const RunResult r = g.Run({"--headless", "--scene", "Sandbox", "--frames", "30", "--size",
                             "160x90", "--stats", "--screenshot", g.Path("s.png") + "@0.4"});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const auto rows = Rows(r.output);
  ASSERT_TRUE(rows.count("rendering")) << r.output;
  EXPECT_GT(rows.at("rendering").median, 0);
  EXPECT_LE(rows.at("rendering").p99, rows.at("frame").p99 * 1.0001 + 0.001);
  // The report's figure is the process's own peak, as the kernel counts it for the parent.
  const std::string tag = "peak memory ";
  const std::size_t at = r.output.find(tag);
  ASSERT_NE(at, std::string::npos) << r.output;
  const double megabytes = std::stod(r.output.substr(at + tag.size()));
  // Compared in kilobytes with 4 MB of slack: a reported 50 MB is 51200, accepting 47104 to 55296.
  EXPECT_NEAR(megabytes * 1024, static_cast<double>(r.peakKilobytes), 4096);
}

}  // namespace
}  // namespace bg::testing
