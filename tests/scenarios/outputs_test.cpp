// Outputs (--trace, --screenshot) never destroy inputs, never report a failed write as success
// and never leave a torn file; a run cut by a signal ends cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "run_game.h"
#include "support/file_text.h"

namespace bg::testing {
namespace {

TEST(Outputs, AnOutputNamingAnInputOrTheDataFolderIsRefusedAndTheFileKept) {
  GameRunner g;
  ASSERT_EQ(g.Run(SandboxArgs({})).exitCode, 0);  // creates the data folder's store
  const std::string scene = g.Path("scene.json");
  std::filesystem::copy_file(BG_SOURCE_DIR "/content/scenes/Sandbox.json", scene);
  g.WriteFile("in.json", "[]");
  std::filesystem::create_symlink(scene, g.Path("link.json"));
  std::filesystem::create_hard_link(g.Path("in.json"), g.Path("hard.json"));
  const std::string prefs = g.Path("data/prefs.sqlite");
  struct Case {
    std::vector<std::string> args;
    std::string kept;  // must be unchanged afterwards
    const char* expected;
  };
  const Case cases[] = {
      {{"--scene", scene, "--trace", scene}, scene, "it is the scene file"},
      {{"--scene", scene, "--trace", g.Path("link.json")}, scene, "it is the scene file"},
      {{"--input", g.Path("in.json"), "--trace", g.Path("in.json")},
       g.Path("in.json"),
       "it is the input script"},
      {{"--input", g.Path("in.json"), "--trace", g.Path("hard.json")},
       g.Path("in.json"),
       "it is the input script"},
      {{"--trace", prefs}, prefs, "it is inside the data folder"},
      {{"--screenshot", g.Path("data/../data/new.png@0")}, prefs, "inside the data folder"},
      {{"--trace", BG_SOURCE_DIR "/content/scenes/BikeLab.json"},
       BG_SOURCE_DIR "/content/scenes/BikeLab.json",
       "it is inside the content folder"},
      {{"--trace", g.Path("t.jsonl"), "--screenshot", g.Path("t.jsonl@0")},
       scene,
       "it is the --trace output"},
      {{"--screenshot", g.Path("s.png@0"), "--screenshot", g.Path("s.png@1")},
       scene,
       "it is the --screenshot output"},
      {{"--input", g.Path("in.json"), "--record", g.Path("in.json")},
       g.Path("in.json"),
       "it is the input script"},
      {{"--record", BG_SOURCE_DIR "/content/recordings/park_demo_ride.json"},
       BG_SOURCE_DIR "/content/recordings/park_demo_ride.json",
       "it is inside the content folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const std::string before = test::FileText(c.kept);
    std::vector<std::string> args = {"--headless", "--frames", "3"};
    if (c.args[0] != "--scene") args.insert(args.end(), {"--scene", "Sandbox"});
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = g.Run(args);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    EXPECT_EQ(LineCount(r.output), 1) << r.output;
    EXPECT_EQ(test::FileText(c.kept), before);
  }
  EXPECT_EQ(test::FileText(BG_SOURCE_DIR "/content/scenes/Sandbox.json"), test::FileText(scene));
}

// A device cannot be replaced by a rename, so it is refused up front (exit 2); a write that
// fails during the run (here the file size limit, as a full disk would) is a failure (exit 1)
// and leaves the previous file as it was.
TEST(Outputs, AFailedWriteIsAFailureAndLeavesThePreviousFile) {
  GameRunner g;
  g.WriteFile("t.jsonl", "previous\n");
  struct Case {
    std::vector<std::string> args;
    rlim_t limit;
    int exitCode;
    const char* expected;
  };
  const Case cases[] = {
      {{"--trace", "/dev/full"}, RLIM_INFINITY, 2, "--trace /dev/full: is not a regular file"},
      {{"--trace", g.Path("t.jsonl"), "--frames", "2000", "--watch", "@Swinger.position"},
       65536,
       1,
       "t.jsonl: write failed: File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    signal(SIGXFSZ, SIG_IGN);  // inherited: the child's write fails with EFBIG instead
    rlimit saved{}, lower{};
    getrlimit(RLIMIT_FSIZE, &saved);
    lower = saved;
    lower.rlim_cur = c.limit;
    setrlimit(RLIMIT_FSIZE, &lower);
    RunResult r = g.Run(SandboxArgs(c.args));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    EXPECT_EQ(LineCount(r.output), 1) << r.output;
  }
  EXPECT_EQ(test::FileText(g.Path("t.jsonl")), "previous\n");
  for (const auto& entry : std::filesystem::directory_iterator(g.dir()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".t.jsonl")) << entry.path();
}

TEST(Outputs, AScreenshotTheRunNeverReachedIsAFailure) {
  GameRunner g;
  RunResult r = g.Run(SandboxArgs({"--screenshot", g.Path("late.png@5")}));
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("late.png: not taken: the run ended at 0.05 s, before 5 s"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(LineCount(r.output), 1) << r.output;
  EXPECT_FALSE(std::filesystem::exists(g.Path("late.png")));
}

// A signal ends the run as shells expect, with one line; the trace holds whole lines of the
// frames run and is put in place.
TEST(Outputs, SigintAndSigtermEndTheRunCleanlyWithTheirExitStatus) {
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    GameRunner g;
    RunResult r = g.RunAndSignal({"--headless", "--seconds", "100000", "--scene", "Sandbox",
                                  "--trace", g.Path("sig.jsonl"), "--watch", "@Swinger.position"},
                                 sig, ".sig.jsonl");
    EXPECT_EQ(r.exitCode, 128 + sig) << r.output;
    EXPECT_NE(r.output.find(sig == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(LineCount(r.output), 1) << r.output;
    std::string trace = test::FileText(g.Path("sig.jsonl"));
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), '\n');
    std::istringstream lines(trace);
    long n = 0;
    for (std::string line; std::getline(lines, line); ++n)
      EXPECT_EQ(nlohmann::json::parse(line)["frame"], n + 1);
  }
}

// A pipe whose reader has gone: what the terminal output meets once `head` or a log collector
// exits.
struct ClosedPipe {
  int write = -1;
  ClosedPipe() {
    int fds[2];
    if (pipe(fds) != 0) return;
    close(fds[0]);
    write = fds[1];
  }
  ~ClosedPipe() {
    if (write >= 0) close(write);
  }
};

// Log lines and the report to a reader that went away never end the program (SIGPIPE would:
// exit 141 and no trace): the run ends as it would have, with its trace in place and its log
// in the data folder.
TEST(Outputs, AReaderOfTheOutputThatWentAwayNeverEndsTheRun) {
  struct Case {
    const char* name;
    bool stdoutGone, stderrGone;
    std::vector<std::string> extra;
    int exitCode;
  };
  const Case cases[] = {
      {"the log's reader", false, true, {}, 0},
      {"the report's reader, with --stats", true, false, {"--stats"}, 0},
      {"both, in a run that fails (nobody rode the bicycle to record)", true, true, {"--stats"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRunner g;
    ClosedPipe out, err;
    std::vector<std::string> args = {"--headless", "--seconds",      "2", "--scene", "Menu",
                                     "--trace",    g.Path("t.jsonl")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    if (c.exitCode != 0) args.insert(args.end(), {"--record", g.Path("r.json")});
    GameRunner::Streams streams;
    if (c.stdoutGone) streams.out = out.write;
    if (c.stderrGone) streams.err = err.write;
    const RunResult r = g.RunWithStreams(args, streams);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_EQ(g.ReadLines("t.jsonl").size(), 120u) << "the trace is put in place whole";
    EXPECT_NE(test::FileText(g.Path("data/log.txt")).find("HandleAdLoaded event received"),
              std::string::npos);
  }
}

// A live trace is there to read while the game runs (a window test waits on it): by the time a
// screenshot half a second in is written, the lines of the frames before it are in the file.
TEST(Outputs, ALiveTraceCanBeReadWhileTheGameRuns) {
  GameRunner g;
  long linesWhileRunning = 0;
  RunResult r = g.RunAndAct(
      {"--headless", "--seconds", "100000", "--scene", "Sandbox", "--trace", g.Path("live.jsonl"),
       "--trace-live", "--watch", "@Swinger.position", "--screenshot", g.Path("mark.png@0.5")},
      "", "mark.png", [&](int pid) {
        std::istringstream lines(test::FileText(g.Path("live.jsonl")));
        for (std::string line; std::getline(lines, line);)
          linesWhileRunning += nlohmann::json::parse(line).contains("frame");
        kill(pid, SIGTERM);
      });
  EXPECT_EQ(r.exitCode, 128 + SIGTERM) << r.output;
  EXPECT_GE(linesWhileRunning, 29) << "the frames up to 0.5 s";
}

}  // namespace
}  // namespace bg::testing
