// Inputs that once hung the program or broke its one-line messages.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/prefs/sqlite_prefs.h"
#include "run_game.h"
#include "support/file_text.h"

namespace bg::testing {
namespace {

// A device, a pipe or a huge file would be read forever (or into all memory): inputs must be
// regular files within a size limit.
TEST(BadInput, AnInputThatIsNotABoundedRegularFileIsRefusedAtOnce) {
  GameRunner g;
  ASSERT_EQ(mkfifo(g.Path("pipe").c_str(), 0600), 0);
  {
    std::ofstream big(g.Path("big.json"));
    big.seekp((std::streamoff{64} << 20) + 1);
    big << ' ';
  }
  struct Case {
    std::string input;
    const char* expected;
  };
  const Case cases[] = {
      {"/dev/zero", "--input /dev/zero: is not a regular file"},
      {g.Path("pipe"), "pipe: is not a regular file"},
      {g.dir(), ": is a folder"},
      {g.Path("big.json"), "big.json: larger than the limit of 64 MiB"},
      {g.Path("none.json"), "none.json: No such file or directory"},
  };
  for (const Case& c : cases) {
    RunResult r = g.Run(SandboxArgs({"--input", c.input}));
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    EXPECT_EQ(LineCount(r.output), 1) << r.output;
  }
}

// User text quoted in a message has its control characters escaped, so every failure is one line.
TEST(BadInput, NewlinesInArgumentsStayInsideOneLine) {
  GameRunner g;
  g.WriteFile("bad.json", "[{\"t\": 0, \"click\": \"No\\nWhere\"}]");
  struct Case {
    std::vector<std::string> args;
    const char* expected;
  };
  const Case cases[] = {
      {SandboxArgs({"--bogus\nflag"}), "unknown argument --bogus\\x0Aflag"},
      {{"--headless", "--frames", "3", "--scene", "No\nScene"}, "not a scene name"},
      {SandboxArgs({"--watch", "Nope\n.x"}), "Nope\\x0A"},
      {SandboxArgs({"--input", g.Path("no\nfile")}), "no\\x0Afile: No such file"},
      {SandboxArgs({"--trace", g.Path("no\ndir/t")}), "no\\x0Adir"},
      {SandboxArgs({"--input", g.Path("bad.json")}), "named \"No\\x0AWhere\""},
  };
  for (const Case& c : cases) {
    RunResult r = g.Run(c.args);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    EXPECT_EQ(LineCount(r.output), 1) << r.output;
  }
}

// A content folder that is not one stops the run before anything is read, in one line naming it.
TEST(BadInput, AContentFolderThatIsNotOneStopsTheRunInOneLine) {
  GameRunner g;
  std::filesystem::create_directories(g.Path("empty"));
  std::filesystem::create_directories(g.Path("flat/scenes.json"));
  g.WriteFile("file", "x");
  struct Case {
    std::string content;
    std::string expected;
  };
  const Case cases[] = {
      {g.Path("none"), "--content " + g.Path("none") + ": no such folder"},
      {g.Path("file"), "--content " + g.Path("file") + ": not a folder"},
      {g.Path("empty"), g.Path("empty") + ": not a content folder (it has no scenes/ folder)"},
      {g.Path("flat"), g.Path("flat") + ": not a content folder"},
      {"", "--content: the folder name is empty"},
  };
  for (const Case& c : cases) {
    RunResult r = g.Run(SandboxArgs({"--content", c.content}));
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    EXPECT_EQ(LineCount(r.output), 1) << r.output;
  }
}

// A bare start opens build index 0; a build index that is there but broken stops it as --scene 0
// does, naming the file and the entry, instead of opening a test scene. Only a content folder
// without a build index at all starts in BikeLab.
TEST(BadInput, ABrokenBuildIndexStopsABareStartNamingTheFileAndTheEntry) {
  struct Case {
    const char* name;
    const char* index;  // nullptr: no build_index.json
    const char* expected;
  };
  const Case cases[] = {
      {"cut short", R"(["Menu", )", "build_index.json: /1: broken JSON"},
      {"not an array", R"({"0": "Menu"})", "build_index.json: /: expected an array of scene names"},
      {"empty", "[]", "build_index.json: no scene at build index 0 (it lists 0)"},
      {"a number for the menu", "[0, \"Ride\"]",
       "build_index.json: /0: expected a scene name, got 0"},
      {"a number for the ride", "[\"Menu\", 1]",
       "build_index.json: /1: expected a scene name, got 1"},
      {"a scene that is not there", R"(["Nowhere"])", "scenes/Nowhere.json: no such scene file"},
      {"no build index", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRunner g;
    std::filesystem::copy(BG_SOURCE_DIR "/content", g.Path("content"),
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(g.Path("content/scenes/build_index.json"));
    if (c.index) g.WriteFile("content/scenes/build_index.json", c.index);
    for (const std::vector<std::string>& scene :
         {std::vector<std::string>{}, std::vector<std::string>{"--scene", "0"}}) {
      if (!c.index && !scene.empty()) continue;
      std::vector<std::string> args = {"--headless",     "--frames",        "3",
                                       "--content",      g.Path("content"), "--trace",
                                       g.Path("t.jsonl")};
      args.insert(args.end(), scene.begin(), scene.end());
      const RunResult r = g.Run(args);
      if (!c.index) {
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(test::FileText(g.Path("t.jsonl")).find("\"scene\":\"BikeLab\""),
                  std::string::npos);
        continue;
      }
      EXPECT_EQ(r.exitCode, 2) << r.output;
      EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
      EXPECT_EQ(LineCount(r.output), 1) << r.output;
      EXPECT_FALSE(std::filesystem::exists(g.Path("t.jsonl")));
    }
  }
}

// A store the run cannot open is not corrupt: it stays where it is and the run goes on.
TEST(BadInput, AStoreOutOfReachIsKeptAndTheRunGoesOnFromMemory) {
  GameRunner g;
  std::filesystem::create_directories(g.Path("data/prefs.sqlite"));
  RunResult r = g.Run(SandboxArgs({}));
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("prefs.sqlite is not a regular file; keeping preferences in memory"),
            std::string::npos)
      << r.output;
  EXPECT_EQ(LineCount(r.output), 1) << r.output;
  EXPECT_TRUE(std::filesystem::is_directory(g.Path("data/prefs.sqlite")));
  EXPECT_FALSE(std::filesystem::exists(g.Path("data/prefs.sqlite.corrupt-1")));
}

// Two clicks given one time once lost the second without a word: both reach the menu, one frame
// apart, so the bicycle shown next is the one selected and stored.
TEST(BadInput, TwoClicksAtOneTimeBothReachTheMenu) {
  GameRunner g;
  g.WriteFile("clicks.json",
              R"([{"t": 0.5, "click": "RightArrow"}, {"t": 0.5, "click": "SelectButton"}])");
  RunResult r =
      g.Run({"--headless", "--seconds", "1", "--scene", "Menu", "--input", g.Path("clicks.json")});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(SqlitePrefs(g.Path("data"), nullptr).GetInt("IdBike"), 1);
}

}  // namespace
}  // namespace bg::testing
