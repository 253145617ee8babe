/*
 * Runs the whole game program on a tiny content folder, feeds it timed clicks and reads the
 * frame-by-frame trace it writes. The test writes the scenes, points the program at them through
 * an environment variable, and turns each trace line into a JSON object to examine. A second run
 * with the same runner and no input shows whether the choice made in the first was saved.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenarios/run_game.h"

namespace bg::testing {
namespace {

using nlohmann::json;

// A button of the menu's row, 100 canvas units wide, `slot` places right of the left edge.
std::string MenuButton(const char* name, int slot, const char* operation) {
  // The x positions for slots 0 to 3 are 80, 200, 320 and 440. At a width of 100 that leaves 20
  // units between neighbours, so a click on one button cannot land on another.
  return std::string(R"({"name": ")") + name + R"(", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5],
       "sizeDelta": [100, 60], "anchoredPosition": [)" +
         std::to_string(80 + 120 * slot) + R"(, 0]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "BikeMenu", "method": "SelectMoto.)" +
         operation + R"("}]}]})";
}

// A content folder of its own: a tiny menu scene (build index 0) and ride scene (1).
void WriteContent(const GameRunner& g) {
  namespace fs = std::filesystem;
  // The folder has to exist before the files are written into it. The order in the build index
  // matters too: `--scene 0` starts "Menu", and the play button leads to entry 1, "Ride".
  fs::create_directories(g.Path("content/scenes"));
  g.WriteFile("content/scenes/build_index.json", R"(["Menu", "Ride"])");
  const std::string buttons = MenuButton("LeftArrow", 0, "LeftArrowButton") + ", " +
                              MenuButton("RightArrow", 1, "RightArrowButton") + ", " +
                              MenuButton("SelectButton", 2, "SelectMotoButton") + ", " +
                              MenuButton("PlayButton", 3, "PlayGame");
  // The reward button sits under the canvas, so the menu refers to it by the path
  // "Canvas/RewardButton". It has no click action, as only its visibility is examined.
  const std::string reward = R"({"name": "RewardButton", "components": [
      {"type": "RectTransform", "sizeDelta": [100, 60], "anchoredPosition": [0, -200]},
      {"type": "Image"}]})";
  g.WriteFile("content/scenes/Menu.json", R"({"objects": [
    {"name": "Bike0"}, {"name": "Bike1"}, {"name": "Bike2"},
    {"name": "BikeMenu", "components": [{"type": "SelectMoto",
      "bike": ["Bike0", "Bike1", "Bike2"], "buttonReward": "Canvas/RewardButton",
      "IdUnlocked": [0, 1, 1]}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
     "children": [)" + buttons + ", " + reward +
                                              "]}]}");
  // The active states are the reverse of the expected result: bicycles 0 and 2 on, bicycle 1 off.
  // The loader has to change all three to reach "010".
  g.WriteFile("content/scenes/Ride.json", R"({"objects": [
    {"name": "Bike0"}, {"name": "Bike1", "active": false}, {"name": "Bike2"},
    {"name": "Loader", "components": [{"type": "CarregarMoto",
      "bike": ["Bike0", "Bike1", "Bike2"]}]}]})");
}

// The program reads its scenes from the folder this names; set for one test only.
struct ContentFolder {
  // The variable is set in this process and inherited by the program it starts, so the object must
  // outlive each run. The last argument, 1, replaces a value that is already set.
  explicit ContentFolder(const std::string& path) { setenv("BIKEGAME_CONTENT", path.c_str(), 1); }
  ~ContentFolder() { unsetenv("BIKEGAME_CONTENT"); }
};

// Each watched expression becomes a key of the same spelling in every trace frame that has the
// value, and the checks below look values up by these keys.
const std::vector<std::string> kWatches = {"--watch", "SelectMoto.selectedBikeIndex",
                                           "--watch", "@RewardButton.active",
                                           "--watch", "@Bike0.active",
                                           "--watch", "@Bike1.active",
                                           "--watch", "@Bike2.active",
                                           "--watch", "CarregarMoto.selectedBikeIndex"};

// Adds the common arguments to the caller's and returns one JSON object per frame. Both runs write
// to the same trace path, so the frames are read into memory before the next run starts.
std::vector<json> RunTraced(const GameRunner& g, std::vector<std::string> args) {
  args.insert(args.end(), {"--headless", "--scene", "0", "--trace", g.Path("trace.jsonl")});
  args.insert(args.end(), kWatches.begin(), kWatches.end());
  RunResult r = g.Run(args);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The menu begins its complaints with "SelectMoto on", so finding that text means the scene or
  // the saved data was not accepted as it stood.
  EXPECT_EQ(r.output.find("SelectMoto on"), std::string::npos) << r.output;
  std::vector<json> frames;
  for (const std::string& line : g.ReadLines("trace.jsonl"))
    frames.push_back(json::parse(line));
  return frames;
}

// Gives one digit per bicycle, "010" when only bicycle 1 is active. The three keys must be
// present, because indexing a const JSON object does not add a missing one.
std::string Shown(const json& frame) {
  std::string s;
  for (int i = 0; i < 3; ++i)
    s += frame["@Bike" + std::to_string(i) + ".active"].get<bool>() ? '1' : '0';
  return s;
}

// Clicks through the menu of the program, plays, and starts the program again.
TEST(BikeMenuScenario, ClickedChoiceIsRiddenAndRememberedAcrossARestart) {
  GameRunner g;
  WriteContent(g);
  ContentFolder content(g.Path("content"));
  // Right three times (the third is past the last bicycle), left, select, left again without
  // selecting, play.
  g.WriteFile("input.json", R"([
    {"t": 0.1, "click": "RightArrow"}, {"t": 0.2, "click": "RightArrow"},
    {"t": 0.3, "click": "RightArrow"}, {"t": 0.4, "click": "LeftArrow"},
    {"t": 0.5, "click": "SelectButton"}, {"t": 0.6, "click": "LeftArrow"},
    {"t": 0.7, "click": "PlayButton"}])");
  // The last click comes at 0.7 s, so a run of one second leaves 0.3 s for the ride scene to load
  // and be traced.
  const std::vector<json> frames =
      RunTraced(g, {"--seconds", "1", "--input", g.Path("input.json")});
  ASSERT_FALSE(frames.empty());

  std::vector<int> indices;
  for (const json& f : frames) {
    // The menu's values exist only while its scene is loaded, so the loop ends at the first frame
    // of another scene.
    if (f["scene"] != "Menu") break;
    const int index = f["SelectMoto.selectedBikeIndex"];
    // Keeps an index only when it differs from the previous one, which reduces many frames to the
    // path taken. The third click to the right leaves the index at 2 and adds nothing, so the path
    // is 0, 1, 2, 1, 0.
    if (indices.empty() || indices.back() != index) indices.push_back(index);
    std::string shown = "000";
    shown[static_cast<std::size_t>(index)] = '1';
    EXPECT_EQ(Shown(f), shown) << f.dump();
    // With lock flags [0, 1, 1] only bicycle 0 is unlocked, so the button must be visible exactly
    // when another one is on display.
    EXPECT_EQ(f["@RewardButton.active"], index != 0) << f.dump();
  }
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 1, 0}));
  const json& last = frames.back();
  EXPECT_EQ(last["scene"], "Ride");
  // Select was clicked at bicycle 1, and the later step left only changed the display to 0. The
  // ride must therefore use 1.
  EXPECT_EQ(last["CarregarMoto.selectedBikeIndex"], 1);
  EXPECT_EQ(Shown(last), "010");

  // No input is given this time, so the menu can show bicycle 1 only if the first run saved it.
  const std::vector<json> again = RunTraced(g, {"--frames", "2"});
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again.back()["SelectMoto.selectedBikeIndex"], 1);
  EXPECT_EQ(Shown(again.back()), "010");
  EXPECT_EQ(again.back()["@RewardButton.active"], true) << "bicycle 1 is still locked";
}

}  // namespace
}  // namespace bg::testing
