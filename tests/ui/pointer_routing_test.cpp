#include <gtest/gtest.h>

#include "engine/core/engine_internals.h"
#include "ui_fixture.h"

namespace bg::test {
namespace {

using Lines = std::vector<std::string>;

class PointerRoutingTest : public UiFixture {
 protected:
  PointerRoutingTest() {
    panel = AddTarget("Panel", {400, 300}, {400, 300});              // x 200..600, y 150..450
    inner = AddTarget("Inner", {100, 100}, {100, 100}, panel);       // x 250..350, y 200..300
    Object* label = AddRect("Label", {250, 50}, {100, 100}, panel);  // x 400..500, y 150..250
    label->AddComponent<Text>()->raycastTarget = true;
    overlay = AddTarget("Overlay", {550, 400}, {200, 200});  // x 450..650, y 300..500
    Object* ghost = AddTarget("Ghost", {400, 300}, {800, 600});
    ghost->GetComponent<Image>()->raycastTarget = false;

    // A canvas later in the scene but lower in sort order loses to an earlier, higher one.
    Object* top = engine.scene().CreateObject("TopCanvas");
    top->AddComponent<Canvas>()->sortOrder = 1;
    Object* low = engine.scene().CreateObject("LowCanvas");
    low->AddComponent<Canvas>()->sortOrder = 0;
    AddTarget("Badge", {700, 100}, {100, 100}, top);  // x 650..750, y 50..150
    AddTarget("Under", {700, 100}, {100, 100}, low);
  }
  Object* panel = nullptr;
  Object* inner = nullptr;
  Object* overlay = nullptr;
};

TEST_F(PointerRoutingTest, TopmostElementUnderThePointerGetsIt) {
  struct Case {
    Vec2 at;               // canvas units
    const char* receiver;  // nullptr: free screen area
  } cases[] = {
      {{220, 170}, "Panel"},    // only the parent
      {{300, 250}, "Inner"},    // a child over its parent
      {{500, 350}, "Overlay"},  // a later sibling over an earlier one's child
      {{450, 200}, "Panel"},    // a label without behaviour passes the pointer to its parent
      {{700, 100}, "Badge"},    // a higher canvas over a later, lower one
      {{100, 500}, nullptr},    // nothing there (the ghost image takes no pointers)
  };
  for (const Case& c : cases) {
    log.lines.clear();
    const bool taken = ui.PointerDown(0, Px(c.at.x, c.at.y));
    ui.PointerUp(0, Px(c.at.x, c.at.y));
    SCOPED_TRACE(c.receiver ? c.receiver : "free area");
    EXPECT_EQ(taken, c.receiver != nullptr);
    const std::string who = c.receiver ? c.receiver : "";
    EXPECT_EQ(log.lines, c.receiver ? Lines({"down:" + who + "#0", "up:" + who + "#0"}) : Lines{});
  }
}

TEST_F(PointerRoutingTest, FingersAreRoutedIndependently) {
  ui.PointerDown(3, Px(300, 250));
  ui.PointerDown(7, Px(500, 350));
  ui.PointerMove(3, Px(305, 250));
  ui.PointerUp(7, Px(500, 350));
  EXPECT_TRUE(ui.IsPointerDown(3));
  EXPECT_FALSE(ui.IsPointerDown(7));
  ui.PointerUp(3, Px(305, 250));
  EXPECT_EQ(log.lines, Lines({"down:Inner#3", "down:Overlay#7", "drag:Inner#3", "up:Overlay#7",
                              "up:Inner#3"}));
}

TEST_F(PointerRoutingTest, DragsAndUpGoToThePressedElementWhereverThePointerIs) {
  ui.PointerDown(0, Px(300, 250));
  ui.PointerMove(0, Px(500, 350));  // over Overlay
  ui.PointerMove(0, Px(100, 500));  // off every element
  EXPECT_TRUE(ui.IsPointerOnInterface(0));
  ui.PointerUp(0, Px(500, 350));  // lifted over Overlay: the move to there is a drag too
  EXPECT_EQ(log.lines,
            Lines({"down:Inner#0", "drag:Inner#0", "drag:Inner#0", "drag:Inner#0", "up:Inner#0"}));
  const PointerEvent& drag = log.events[2];
  EXPECT_EQ(drag.position, Px(100, 500));
  EXPECT_EQ(drag.delta, Vec2(-400, -150));
  EXPECT_EQ(drag.pressPosition, Px(300, 250));
  EXPECT_EQ(drag.pressed, inner);
}

TEST_F(PointerRoutingTest, AnElementHiddenWhilePressedIsReleasedOnce) {
  ui.PointerDown(0, Px(300, 250));
  inner->SetActive(false);
  ui.PointerMove(0, Px(310, 250));  // no drags for a hidden element
  Frame();
  ui.PointerUp(0, Px(310, 250));
  EXPECT_EQ(log.lines, Lines({"down:Inner#0", "up:Inner#0"}));
}

TEST_F(PointerRoutingTest, PressedElementsMayGoAwayWithTheirScene) {
  ui.PointerDown(0, Px(300, 250));
  ui.PointerDown(1, Px(500, 350));
  engine.Destroy(overlay);
  Frame();
  EngineInternals::Of(engine).NewEmptyScene();
  ui.PointerMove(0, Px(10, 10));
  ui.PointerUp(0, Px(10, 10));
  ui.PointerUp(1, Px(10, 10));
  EXPECT_EQ(log.lines, Lines({"down:Inner#0", "down:Overlay#1"}));
  EXPECT_FALSE(ui.IsPointerDown(0));
}

TEST_F(PointerRoutingTest, ANewDownOfAPointerStillDownLiftsItFirst) {
  ui.PointerDown(0, Px(300, 250));
  ui.PointerDown(0, Px(500, 350));
  ui.PointerUp(0, Px(500, 350));
  EXPECT_EQ(log.lines, Lines({"down:Inner#0", "up:Inner#0", "down:Overlay#0", "up:Overlay#0"}));
}

// Under a modal layer (the pause panel, a full-screen advertisement) only the layer's elements
// take pointers; the rest of the screen is the layer's too, so no press turns the view behind
// it, and a finger that held something outside is let go at the next frame.
TEST_F(PointerRoutingTest, AModalLayerTakesEveryPointerAndLetsGoOfWhatItCovers) {
  ui.PointerDown(3, Px(300, 250));  // held on Inner before the layer opens
  const int owner = 0;
  input.OpenModal(&owner, overlay);
  Frame();
  EXPECT_EQ(log.lines, Lines({"down:Inner#3", "up:Inner#3"}));
  log.lines.clear();
  struct Case {
    Vec2 at;
    const char* receiver;
  } cases[] = {
      {{500, 350}, "Overlay"},  // the layer's own element
      {{300, 250}, nullptr},    // an element behind it
      {{700, 100}, nullptr},    // a higher canvas's element outside it
      {{100, 500}, nullptr},    // free screen area
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.receiver ? c.receiver : "covered");
    log.lines.clear();
    EXPECT_TRUE(ui.PointerDown(0, Px(c.at.x, c.at.y))) << "taken, not a look around";
    ui.PointerUp(0, Px(c.at.x, c.at.y));
    const std::string who = c.receiver ? c.receiver : "";
    EXPECT_EQ(log.lines, c.receiver ? Lines({"down:" + who + "#0", "up:" + who + "#0"}) : Lines{});
  }
  input.CloseModal(&owner);
  log.lines.clear();
  ui.PointerDown(0, Px(300, 250));
  EXPECT_EQ(log.lines, Lines({"down:Inner#0"})) << "reachable again once the layer is gone";
}

}  // namespace
}  // namespace bg::test
