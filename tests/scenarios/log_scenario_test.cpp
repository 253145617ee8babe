// Where the game's log lines go: the log file in the data folder always, the terminal too unless
// --quiet keeps it to errors.
#include <gtest/gtest.h>

#include "run_game.h"
#include "support/file_text.h"

namespace bg::testing {
namespace {

TEST(Log, EveryLineReachesTheLogFileAndQuietKeepsTheTerminalToErrors) {
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    int exitCode;
    bool linesOnTerminal;  // the run's ordinary log lines
    const char* error;     // the failure line, on the terminal and in the file; "" none
  };
  const Case cases[] = {
      {"plain", {}, 0, true, ""},
      {"quiet", {"--quiet"}, 0, false, ""},
      {"quiet and failing",
       {"--quiet", "--screenshot", "never.png@9"},
       1,
       false,
       "bikegame: --screenshot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRunner g;
    std::vector<std::string> args = {"--headless", "--seconds", "1", "--scene", "Menu"};
    for (const std::string& a : c.extra)
      args.push_back(a.find('@') != std::string::npos ? g.Path(a) : a);
    const RunResult r = g.Run(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    const std::string file = test::FileText(g.Path("data/log.txt"));
    for (const char* line :
         {"ColorPersistence: no readable FCP_SavedColors.txt", "HandleAdLoaded event received"}) {
      EXPECT_NE(file.find(line), std::string::npos) << line << " in\n" << file;
      EXPECT_EQ(r.output.find(line) != std::string::npos, c.linesOnTerminal) << r.output;
    }
    if (*c.error == '\0') continue;
    EXPECT_EQ(LineCount(r.output), 1) << r.output;
    EXPECT_EQ(r.output.rfind(c.error, 0), 0u) << r.output;
    EXPECT_NE(file.find(r.output), std::string::npos) << "the same line in the file";
  }
}

}  // namespace
}  // namespace bg::testing
