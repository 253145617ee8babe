/*
 * Checks what VirtualInput answers for a name once the control behind it is destroyed, lost with
 * its scene or replaced. Two of the tests first bring a button and a stick into use, so that there
 * is live state to fall silent. New controls then show that the names still work.
 */
#include <gtest/gtest.h>

#include "engine/core/engine_internals.h"
#include "touch_fixture.h"

namespace bg::test {
namespace {

// The registry outlives every control in it: a destroyed control's names answer 0 and false
// (and are never read through, which the sanitizer build checks) until a live control takes them.
class StaleEntriesTest : public TouchFixture {
 protected:
  // A held button and a deflected, double-tapped stick.
  void PressEverything() {
    AddButton("JumpButton", "Jump", {100, 100});
    AddStick("MoveStick", {700, 100});
    Advance(0.25f);
    // A tap and a second press at the centre make the double tap that holds Fly.
    ui.PointerDown(1, StickPoint(0, 0));
    ui.PointerUp(1, StickPoint(0, 0));
    Frame();
    ui.PointerDown(1, StickPoint(0, 0));
    // With the corner at (700, 100) the centre is (600, 150), so this point is (700, 175) on the
    // canvas.
    ui.PointerMove(1, StickPoint(1, 0.5f));
    ui.PointerDown(0, Px(100, 100));
    Frame();
    ASSERT_TRUE(VirtualInput::GetButtonDown("Jump"));
    ASSERT_TRUE(VirtualInput::GetButton("Fly"));
    ASSERT_NE(VirtualInput::GetAxis("Horizontal"), 0);
  }
  static void ExpectSilent() {
    for (const char* name : {"Jump", "Horizontal", "Vertical", "Fly"}) {
      EXPECT_EQ(VirtualInput::GetAxis(name), 0) << name;
      EXPECT_EQ(VirtualInput::GetAxisRaw(name), 0) << name;
      EXPECT_FALSE(VirtualInput::GetButton(name)) << name;
      EXPECT_FALSE(VirtualInput::GetButtonDown(name)) << name;
    }
  }
};

TEST_F(StaleEntriesTest, DestroyedControlsFallSilentUntilANewOneTakesTheName) {
  PressEverything();
  engine.Destroy(engine.scene().FindByName("JumpButton"));
  engine.Destroy(engine.scene().FindByName("MoveStick"));
  Frame();
  ExpectSilent();

  AddButton("NewJump", "Jump", {300, 300});
  // Pointers 0 and 1 were never lifted, so the new button gets a pointer of its own.
  ui.PointerDown(2, Px(300, 300));
  Frame();
  EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));
}

TEST_F(StaleEntriesTest, SceneChangesLeaveTheNamesSilent) {
  PressEverything();
  EngineInternals::Of(engine).NewEmptyScene("Next");
  ExpectSilent();

  // The new scene needs its own canvas, and canvasObject must no longer point into the old one.
  canvasObject = engine.scene().CreateObject("Canvas");
  canvasObject->AddComponent<Canvas>();
  AddStick("MoveStick", {700, 100});
  ui.PointerDown(0, StickPoint(0, 0));
  ui.PointerMove(0, StickPoint(-1, 0));
  // Read without a frame in between: the pointer events alone must move the axis.
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), -1);
}

TEST_F(StaleEntriesTest, DestroyingAReplacedControlKeepsItsSuccessor) {
  VirtualButton* old = AddButton("OldJump", "Jump", {100, 100});
  AddButton("NewJump", "Jump", {300, 100});
  ui.PointerDown(0, Px(300, 100));
  // The older button goes last, so the test fails if its removal clears the name without regard to
  // who holds it now.
  engine.Destroy(&old->object());
  Frame();
  EXPECT_TRUE(VirtualInput::GetButtonDown("Jump"));
}

}  // namespace
}  // namespace bg::test
