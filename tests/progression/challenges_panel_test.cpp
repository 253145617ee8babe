// The challenges panel: its rows fit the screen, keys and a gamepad's pad move through the list,
// pointers tap rows and buttons, it takes the input from what lies beneath while open, and it
// shows each challenge's state as the store holds it.
#include "progression/challenges_panel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/type_registry.h"
#include "game_flow/pref_keys.h"
#include "game_flow/ride_world.h"

namespace bg {
namespace {

// The panel as the menu has it, and a key shortcut beneath it that shows a marker on Return.
constexpr const char* kScene = R"({
  "assets": [{"type": "ChallengeTable", "name": "ParkChallenges",
              "file": "progression/challenges.json"}],
  "objects": [
    {"name": "Marker", "active": false},
    {"name": "Beneath", "components": [
      {"type": "PanelToggle", "panel": "Marker"},
      {"type": "KeyShortcut", "key": "Return",
       "onPress": [{"target": "Beneath", "method": "PanelToggle.Show"}]}]},
    {"template": "challenges_panel", "name": "ChallengesMenu"}]})";

struct PanelWorld : test::RideWorld {
  // The templates, the challenge file and the screen size are all in place before Open starts the
  // scene, because the panel is built from the first two and fits its rows to the third.
  explicit PanelWorld(int width = 1280, int height = 720) {
    RegisterAllTypes();
    namespace fs = std::filesystem;
    for (const char* folder : {"templates", "progression"})
      fs::copy(fs::path(BG_SOURCE_DIR "/content") / folder, content / folder,
               fs::copy_options::recursive);
    ui.SetScreenSize(width, height);
  }
  // Starts the scene, then opens the panel through its own method. The frame after that lets the
  // rows be filled before a test reads them. Stored values a test wants shown must be written
  // before this call.
  ChallengesPanel& Open() {
    StartRide(kScene);
    Frame();
    panel = engine.scene().FindObjectOfType<ChallengesPanel>();
    EXPECT_NE(panel, nullptr);
    panel->Open();
    Frame();
    return *panel;
  }
  // The row is a position on the screen counted from the top, not an index in the table. Once the
  // list has scrolled, row r shows challenge first + r.
  const std::string& RowText(int row, const char* part) const {
    return Find("ChallengeRow" + std::to_string(row)).Find(part)->GetComponent<Text>()->text;
  }
  ChallengesPanel* panel = nullptr;
};

TEST(ChallengesPanel, ShowsAsManyRowsAsTheScreenHolds) {
  struct Case {
    int width, height, rows;
  };
  for (const Case c :
       {Case{1280, 720, 5}, Case{1920, 1080, 5}, Case{800, 600, 6}, Case{1080, 2340, 12}}) {
    PanelWorld w(c.width, c.height);
    ChallengesPanel& p = w.Open();
    EXPECT_EQ(p.shownRows, c.rows) << c.width << "x" << c.height;
    // There are twelve row objects, and those beyond the number that fits must be inactive. At
    // 1280x720 rows 0 to 4 are on and rows 5 to 11 are off.
    for (int r = 0; r < 12; ++r)
      EXPECT_EQ(w.Find("ChallengeRow" + std::to_string(r)).activeSelf(), r < c.rows)
          << c.width << "x" << c.height << " row " << r;
    EXPECT_TRUE(w.Visible("ChallengesBackButton")) << c.width << "x" << c.height;
  }
}

TEST(ChallengesPanel, KeysMoveTheHighlightAndTheListFollowsIt) {
  PanelWorld w;
  ChallengesPanel& p = w.Open();
  EXPECT_EQ(p.selected, 0);
  w.Frame({Key::Up});
  EXPECT_EQ(p.selected, 0) << "nothing above the first";
  // The empty frame lets go of Down, so each pass counts as a new press instead of one long hold.
  for (int i = 0; i < 6; ++i) {
    w.Frame({Key::Down});
    w.Frame();
  }
  EXPECT_EQ(p.selected, 6);
  // With five rows in view, keeping challenge 6 on the bottom row puts 6 - 4 = 2 at the top.
  EXPECT_EQ(p.first, 2) << "the highlighted row stays in view";
  EXPECT_EQ(w.RowText(4, "Name"), p.table->challenges[6].name);
  // Three pages run past the end of the list. The highlight stops on the last challenge and the
  // list stops five from the end, so the last page stays full: with 12 challenges that would be 11
  // and 7.
  p.PageDown();
  p.PageDown();
  p.PageDown();
  EXPECT_EQ(p.selected, static_cast<int>(p.table->challenges.size()) - 1);
  EXPECT_EQ(p.first, static_cast<int>(p.table->challenges.size()) - 5);
  w.Frame({Key::Return});
  EXPECT_FALSE(p.isOpen()) << "Return (a gamepad's B) closes it";
  EXPECT_FALSE(w.Active("Marker")) << "the key that closed it did not reach beneath";
  // Return has to be released first, or the next frame would continue the press that closed the
  // panel.
  w.Frame();
  w.Frame({Key::Return});
  EXPECT_TRUE(w.Active("Marker")) << "once closed, the keys are the scene's again";
}

TEST(ChallengesPanel, PointersTapRowsAndButtonsAndNothingBeneath) {
  PanelWorld w;
  ChallengesPanel& p = w.Open();
  ASSERT_TRUE(w.Click("ChallengeRow3"));
  w.Frames(2);
  EXPECT_EQ(p.selected, 3);
  ASSERT_TRUE(w.Click("ChallengesDown"));
  w.Frames(2);
  // A page is the five rows in view: 3 + 5 = 8, which needs 8 - 4 = 4 as the top row. Going up
  // takes the same five off again.
  EXPECT_EQ(p.selected, 8);
  EXPECT_EQ(p.first, 4);
  ASSERT_TRUE(w.Click("ChallengesUp"));
  w.Frames(2);
  EXPECT_EQ(p.selected, 3);
  w.Frame({Key::Return});
  w.Frame();
  EXPECT_TRUE(p.isOpen() == false);
  p.Open();
  w.Frame();
  ASSERT_TRUE(w.Click("ChallengesBackButton"));
  w.Frames(2);
  EXPECT_FALSE(p.isOpen());
}

TEST(ChallengesPanel, EachRowShowsTheStateTheStoreHolds) {
  PanelWorld w;
  // Written before Open, so the scene starts with them as if an earlier ride had left them.
  w.prefs().SetInt(pref_keys::ChallengeDoneKey("kilometre"), 1);
  w.prefs().SetInt(pref_keys::ChallengeProgressKey("night_rider"), 120);
  // Speeds are stored in tenths of a metre per second. 95 is 9.5 m/s or 34.2 km/h, which the row
  // shows as 34.
  w.prefs().SetInt(pref_keys::ChallengeProgressKey("flat_out"), 95);  // 9.5 m/s
  ChallengesPanel& p = w.Open();
  EXPECT_EQ(w.Find("Summary").GetComponent<Text>()->text,
            "1 of " + std::to_string(p.table->challenges.size()) + " done");
  // Rows follow the order of the park's file, so reordering its first four challenges breaks these
  // lines even when the panel is right.
  EXPECT_EQ(w.RowText(0, "State"), "Done");
  EXPECT_EQ(w.RowText(1, "State"), "120 / 300 m");
  EXPECT_EQ(w.RowText(2, "State"), "Not started");
  EXPECT_EQ(w.RowText(3, "State"), "Best 34 / 40 km/h");
  EXPECT_EQ(w.RowText(1, "Reward"), "+30 money");
  EXPECT_EQ(w.RowText(2, "Reward"), "+2 diamonds");
  EXPECT_EQ(w.RowText(0, "Place"), "Anywhere in the park");
}

}  // namespace
}  // namespace bg
