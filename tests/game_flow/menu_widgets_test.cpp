/*
 * Loads small JSON scenes into a headless world, runs a frame and reads back what their components
 * did. One test follows balances from the preference store through the wallet to text labels; the
 * other checks the camera's field of view on differently shaped screens.
 */
#include <gtest/gtest.h>

#include <string>

#include "game_flow/dinheiro_carteira.h"
#include "menu_world.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace bg {
namespace {

using test::MenuWorld;

TEST(WalletLabels, FollowTheBalancesAfterTheClamp) {
  MenuWorld world;
  world.prefs().SetInt("money", -30);  // a damaged balance shows as 0, as the wallet holds it
  world.WriteScene("Menu", R"({"objects": [
    {"name": "Wallet", "components": [{"type": "DinheiroCarteira"}]},
    {"name": "MoneyLabel", "components": [{"type": "Text"},
      {"type": "WalletLabel", "balance": "Money", "prefix": "Money: "}]},
    {"name": "DiamondsLabel", "components": [{"type": "Text"},
      {"type": "WalletLabel", "balance": "Diamonds"}]}]})");
  world.Start("Menu");
  world.Frame();
  auto text = [&](const char* name) { return world.Find(name).GetComponent<Text>()->text; };
  EXPECT_EQ(text("MoneyLabel"), "Money: 0");
  EXPECT_EQ(text("DiamondsLabel"), "0");
  DinheiroCarteira::dinheiro()->Dinheiro(150);
  DinheiroCarteira::dinheiro()->Diamantes(3);
  // The labels are compared only after another frame, so they need not change inside the wallet
  // call itself.
  world.Frame();
  EXPECT_EQ(text("MoneyLabel"), "Money: 150");  // added to the clamped 0
  EXPECT_EQ(text("DiamondsLabel"), "3");
}

// The vertical angle is 2 * atan(tan(62 / 2) / (width / height)). 1280x720 gives about 37 degrees,
// below the scene's 45, so 45 stays; 100x4000 would give about 175 and stops at 150.
TEST(MenuCameraFit, WidensOnlyScreensTooNarrowForTheBicycle) {
  struct Case {
    int width, height;
    float fieldOfView;  // vertical, degrees
  } cases[] = {
      {1280, 720, 45},       // wide: the scene's own
      {1080, 2340, 104.94f},  // portrait: 62 degrees across at 0.46 width per height
      {100, 4000, 150},      // absurdly narrow: capped
  };
  for (const Case& c : cases) {
    MenuWorld world;
    // Replaces the constructor's 800x600 before the scene starts.
    world.ui.SetScreenSize(c.width, c.height);
    world.WriteScene("Menu", R"({"objects": [{"name": "Cam", "components": [
      {"type": "Camera", "fieldOfView": 45}, {"type": "MenuCameraFit", "horizontalFieldOfView": 62}]}]})");
    world.Start("Menu");
    world.Frame();
    EXPECT_NEAR(world.Find("Cam").GetComponent<Camera>()->fieldOfView, c.fieldOfView, 0.1f)
        << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace bg
