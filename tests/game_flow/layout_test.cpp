// How the interface fits the screen (elements placed elsewhere on a screen held upright) and how
// it names controls.
#include <gtest/gtest.h>

#include <string>

#include "game_flow/control_names.h"
#include "menu_world.h"
#include "platform/ui.h"

namespace bg {
namespace {

using test::MenuWorld;

// A button with a place of its own upright, and one moved only where touch controls are.
constexpr const char* kLayoutScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720],
    "matchWidthOrHeight": 0.5}], "children": [
    {"name": "Play", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
       "sizeDelta": [220, 72], "anchoredPosition": [125, 60]},
      {"type": "PortraitLayout", "sizeDelta": [230, 90], "anchoredPosition": [125, 70]}]},
    {"name": "Quit", "components": [
      {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
       "sizeDelta": [140, 56], "anchoredPosition": [-90, -95]},
      {"type": "PortraitLayout", "touchOnly": true, "sizeDelta": [150, 90]}]}]}]})";

// Landscape keeps the scene data's place; upright takes the layout's; turning back restores the
// scene data's exactly, the place following the window from one frame to the next.
TEST(PortraitLayout, PlacesElementsElsewhereOnAScreenHeldUpright) {
  const struct {
    bool touch;
    Vec2 quitUpright;  // Quit's size on the upright screen
  } cases[] = {{false, {140, 56}}, {true, {150, 90}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.touch ? "touch" : "keyboard");
    MenuWorld world;
    world.input.setTouchMode(c.touch);
    world.WriteScene("Menu", kLayoutScene);
    world.ui.SetScreenSize(1280, 720);
    world.Start("Menu");
    world.Frame();
    auto rect = [&](const char* name) { return world.Find(name).GetComponent<RectTransform>(); };
    EXPECT_EQ(rect("Play")->sizeDelta, Vec2(220, 72));
    world.ui.SetScreenSize(1080, 2340);
    world.Frame();
    EXPECT_EQ(rect("Play")->sizeDelta, Vec2(230, 90));
    EXPECT_EQ(rect("Play")->anchoredPosition, Vec2(125, 70));
    EXPECT_EQ(rect("Play")->anchorMin, Vec2(0.5f, 0)) << "left out: the scene data's";
    EXPECT_EQ(rect("Quit")->sizeDelta, c.quitUpright);
    EXPECT_EQ(rect("Quit")->anchoredPosition, Vec2(-90, -95));
    world.ui.SetScreenSize(800, 600);
    world.Frame();
    EXPECT_EQ(rect("Play")->sizeDelta, Vec2(220, 72));
    EXPECT_EQ(rect("Play")->anchoredPosition, Vec2(125, 60));
    EXPECT_EQ(rect("Quit")->sizeDelta, Vec2(140, 56));
  }
}

TEST(ControlNames, AWordWithoutItsNameIsRefusedWhereItIsWritten) {
  MenuWorld world;
  world.WriteScene("Menu", R"({"objects": [{"name": "Game", "components": [
    {"type": "ControlNames", "words": [{"name": "pedal"}, {"gamepad": "A"}]}]}]})");
  std::string error;
  EXPECT_FALSE(world.Load("Menu", error));
  EXPECT_NE(error.find("/words/1/name"), std::string::npos) << error;
}

}  // namespace
}  // namespace bg
