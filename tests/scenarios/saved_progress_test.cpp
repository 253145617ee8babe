// The player's saved progress survives other programs: a store held locked as the game starts is
// never written over by the defaults the game then runs from, a store deleted while the game
// runs is written again, and a colour file that cannot be read is never replaced by the run's
// colours alone. Each check reads the store or the colour file back after the run.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "engine/prefs/sqlite_prefs.h"
#include "run_game.h"
#include "support/file_text.h"

namespace bg::testing {
namespace {

namespace fs = std::filesystem;

// Money and the bicycle lock table as a player who unlocked the second bicycle leaves them.
void SeedStore(const std::string& folder) {
  fs::create_directories(folder);
  SqlitePrefs prefs(folder, nullptr);
  prefs.SetInt("money", 1234);
  prefs.SetInt("IdUnlock.Length", 3);
  prefs.SetInt("IdUnlock0", 0);
  prefs.SetInt("IdUnlock1", 0);
  prefs.SetInt("IdUnlock2", 1);
}

void ExpectSeededValues(const std::string& folder) {
  SqlitePrefs prefs(folder, nullptr);
  EXPECT_EQ(prefs.GetInt("money"), 1234);
  EXPECT_EQ(prefs.GetInt("IdUnlock1"), 0);
  EXPECT_EQ(prefs.GetInt("IdUnlock2"), 1);
}

// Shows the locked third bicycle and watches the rewarded advertisement: the menu writes money
// and the whole lock table, which from defaults would lock the second bicycle again.
constexpr const char* kRewardScript =
    R"([{"t": 0.3, "click": "RightArrow"}, {"t": 0.4, "click": "RightArrow"},
        {"t": 1.0, "click": "RewardButton"}, {"t": 1.5, "click": "RewardButton"},
        {"t": 9.0, "key": "Escape", "down": true}, {"t": 9.1, "key": "Escape", "down": false}])";

TEST(SavedProgress, AStoreLockedThroughoutTheRunIsLeftAsItWasAndTheRunFails) {
  GameRunner g;
  const std::string data = g.Path("data");
  SeedStore(data);
  g.WriteFile("reward.json", kRewardScript);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open((data + "/prefs.sqlite").c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  RunResult r =
      g.Run({"--headless", "--seconds", "12", "--scene", "Menu", "--input", g.Path("reward.json")});
  sqlite3_close(holder);
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("saving nothing in this run"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("comprou100"), std::string::npos) << "the reward was given: " << r.output;
  EXPECT_NE(r.output.find("could not save the changed preferences"), std::string::npos) << r.output;
  ExpectSeededValues(data);
}

TEST(SavedProgress, AStoreDeletedDuringTheRunIsWrittenAgainWithEveryValue) {
  GameRunner g;
  const std::string data = g.Path("data");
  SeedStore(data);
  // The ride's clock changes the store every game minute; its first flush starts a journal.
  RunResult r = g.RunAndAct({"--headless", "--seconds", "300", "--scene", "Ride"}, "data",
                            "prefs.sqlite-wal", [&](int) { fs::remove(data + "/prefs.sqlite"); });
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("prefs.sqlite was deleted by another program during the run; writing "
                          "every preference to a fresh store"),
            std::string::npos)
      << r.output;
  ExpectSeededValues(data);
  EXPECT_TRUE(SqlitePrefs(data, nullptr).HasKey("hora"));
}

// Opens the paint picker and drags on its colour square.
constexpr const char* kPaintScript =
    R"([{"t": 0.3, "click": "PaintButton"},
        {"t": 0.6, "pointer": "down", "id": 0, "at": "PickerSquare"},
        {"t": 0.7, "pointer": "move", "id": 0, "by": [30, 40]},
        {"t": 0.8, "pointer": "up", "id": 0}])";

TEST(SavedProgress, TheColourFileKeepsOtherColoursOrIsLeftAloneWhenUnreadable) {
  struct Case {
    const char* name;
    bool readable;
  };
  for (const Case& c : {Case{"readable", true}, Case{"a folder in its place", false}}) {
    SCOPED_TRACE(c.name);
    GameRunner g;
    const std::string colours = g.Path("data/FCP_SavedColors.txt");
    fs::create_directories(g.Path("data"));
    if (c.readable) {
      g.WriteFile("data/FCP_SavedColors.txt", "Seat#00FF00FF\r\nBikePaint#FFFFFFFF");
    } else {
      fs::create_directories(colours + "/kept");
    }
    g.WriteFile("paint.json", kPaintScript);
    RunResult r = g.Run(
        {"--headless", "--seconds", "1.5", "--scene", "Menu", "--input", g.Path("paint.json")});
    if (c.readable) {
      EXPECT_EQ(r.exitCode, 0) << r.output;
      const std::string text = test::FileText(colours);
      EXPECT_EQ(text.rfind("Seat#00FF00FF\r\nBikePaint#", 0), 0u) << text;
      EXPECT_EQ(text.find("BikePaint#FFFFFFFF"), std::string::npos) << "the new paint: " << text;
    } else {
      EXPECT_EQ(r.exitCode, 1) << r.output;
      EXPECT_NE(r.output.find("bikegame: colours: could not save the changed colours to " +
                              colours + " (see the log)"),
                std::string::npos)
          << r.output;
      EXPECT_TRUE(fs::is_directory(colours + "/kept"));
    }
  }
}

}  // namespace
}  // namespace bg::testing
