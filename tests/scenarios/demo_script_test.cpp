// scripts/demo, which ./play runs without a display: the game's log really is in demo.log, and a
// run of the game that fails stops the demo saying so, with the end of that log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "run_game.h"
#include "support/file_text.h"

namespace bg::testing {
namespace {

// The program under test and a demo folder of the test's own, for the life of the guard.
class DemoEnvironment {
 public:
  explicit DemoEnvironment(const std::string& folder) {
    setenv("BIKEGAME", BG_BINARY_DIR "/bikegame", 1);
    setenv("BIKEGAME_DEMO_DIR", folder.c_str(), 1);
  }
  ~DemoEnvironment() {
    unsetenv("BIKEGAME");
    unsetenv("BIKEGAME_DEMO_DIR");
  }
};

TEST(DemoScript, TheGamesLogGoesToTheDemoLogAndAFailedRunSaysWhere) {
  GameRunner g;
  DemoEnvironment environment(g.Path("demo"));
  // Arguments reach every run; this one makes the first refuse its own --seconds.
  const RunResult r = g.RunProgram(BG_SOURCE_DIR "/scripts/demo", "", {"--frames", "2"});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  const std::string refusal = "bikegame: --seconds and --frames are alternatives; give one";
  EXPECT_NE(test::FileText(g.Path("demo/demo.log")).find(refusal), std::string::npos);
  EXPECT_NE(r.output.find("a run of the game failed; the end of its log, " + g.Path("demo") +
                          "/demo.log:"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(refusal), std::string::npos) << r.output;
}

}  // namespace
}  // namespace bg::testing
