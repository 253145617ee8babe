#include <gtest/gtest.h>

#include "touch_fixture.h"

namespace bg::test {
namespace {

class VirtualInputTest : public TouchFixture {};

TEST_F(VirtualInputTest, NamesNobodyRegisteredAnswerZeroAndFalse) {
  AddButton("JumpButton", "Jump", {100, 100});
  ui.PointerDown(0, Px(100, 100));
  Frame();
  EXPECT_EQ(VirtualInput::GetAxis("Nobody"), 0);
  EXPECT_EQ(VirtualInput::GetAxisRaw("Nobody"), 0);
  EXPECT_FALSE(VirtualInput::GetButton("Nobody"));
  EXPECT_FALSE(VirtualInput::GetButtonDown("Nobody"));
  EXPECT_FALSE(VirtualInput::GetButton("jump"));  // names match exactly
}

// A name in both maps: the axis queries ask the stick first, and each query consults only
// the kinds of control it names.
TEST_F(VirtualInputTest, EachQueryConsultsItsOwnKindsOfControl) {
  VirtualAnalog* stick = AddStick("MoveStick", {700, 100});
  AddButton("AimButton", "Horizontal", {100, 100});

  ui.PointerDown(1, Px(100, 100));
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0);     // buttons are not consulted
  EXPECT_EQ(VirtualInput::GetAxisRaw("Horizontal"), 1);  // the centred stick gives way
  EXPECT_TRUE(VirtualInput::GetButton("Horizontal"));

  ui.PointerDown(0, StickPoint(0, 0));
  ui.PointerMove(0, StickPoint(-1, 0));
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), -1);
  EXPECT_EQ(VirtualInput::GetAxisRaw("Horizontal"), -1);  // the stick answers first
  ui.PointerUp(0, StickPoint(-1, 0));
  ui.PointerUp(1, Px(100, 100));

  // The stick's double tap holds its button; the press edge is a button's only.
  Advance(0.25f);
  ui.PointerDown(0, StickPoint(0, 0));
  ui.PointerUp(0, StickPoint(0, 0));
  Frame();
  ui.PointerDown(0, StickPoint(0, 0));
  Frame();
  EXPECT_TRUE(stick->pressed());
  EXPECT_TRUE(VirtualInput::GetButton("Fly"));
  EXPECT_EQ(VirtualInput::GetAxisRaw("Fly"), 1);
  EXPECT_EQ(VirtualInput::GetAxis("Fly"), 0);
  EXPECT_FALSE(VirtualInput::GetButtonDown("Fly"));
}

TEST_F(VirtualInputTest, ALaterControlTakesOverTheName) {
  VirtualButton* first = AddButton("First", "Jump", {100, 100});
  AddButton("Second", "Jump", {300, 100});
  ui.PointerDown(0, Px(100, 100));
  Frame();
  EXPECT_TRUE(first->GetDown());
  EXPECT_FALSE(VirtualInput::GetButton("Jump"));
  EXPECT_FALSE(VirtualInput::GetButtonDown("Jump"));
  ui.PointerDown(1, Px(300, 100));
  EXPECT_TRUE(VirtualInput::GetButton("Jump"));

  AddStick("OldStick", {700, 100});
  ui.PointerDown(2, StickPoint(0, 0));
  ui.PointerMove(2, StickPoint(0.6f, 0.8f));
  AddStick("NewStick", {700, 300}, [](VirtualAnalog& s) { s.inputYAxis = "Other"; });
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0);            // the new, centred stick answers
  EXPECT_NEAR(VirtualInput::GetAxis("Vertical"), 0.8f, 1e-6f);  // still the old stick's
  ui.PointerDown(3, StickPoint(0.5f, 0));
  EXPECT_EQ(VirtualInput::GetAxis("Horizontal"), 0.5f);
}

TEST_F(VirtualInputTest, AStickWithEqualAxisNamesAnswersItsXAxis) {
  AddStick("LookStick", {700, 100}, [](VirtualAnalog& s) {
    s.inputXAxis = s.inputYAxis = "Analog X";
    s.invertY = true;
  });
  ui.PointerDown(0, StickPoint(0, 0));
  ui.PointerMove(0, StickPoint(0.6f, 0.8f));
  EXPECT_NEAR(VirtualInput::GetAxis("Analog X"), 0.6f, 1e-6f);
  EXPECT_EQ(VirtualInput::GetAxisRaw("Analog X"), 1);
}

}  // namespace
}  // namespace bg::test
