#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui.h"
#include "touch_input/virtual_button.h"
#include "touch_input/virtual_input.h"
#include "walking_fixture.h"

namespace bg::test {
namespace {

class ModesTest : public WalkingTest {
 protected:
  // A button registered under `inputName`, as the on-screen controls make one.
  VirtualButton* Button(const std::string& inputName) {
    Object* o = engine.scene().CreateObject(inputName + "Button");
    o->SetActive(false);
    o->AddComponent<VirtualButton>()->inputName = inputName;
    o->SetActive(true);
    return o->GetComponent<VirtualButton>();
  }
  static void Press(VirtualButton* b) { b->OnPointerDown(PointerEvent{}); }
  static void Lift(VirtualButton* b) { b->OnPointerUp(PointerEvent{}); }
};

TEST_F(ModesTest, AJumpRisesToItsHeightAndIsAirborneUntilItLands) {
  AddWalker();
  Frames(5);
  Hold(Key::Space);
  Frames(1);
  Release(Key::Space);
  float apex = 0;
  int airborne = 0;
  const int frames = FramesUntil(2, [&] {
    apex = std::max(apex, Feet().y);
    airborne += walker->IsGrounded() ? 0 : 1;
    return walker->IsGrounded();
  });
  EXPECT_NEAR(apex, walker->jumpHeight, 0.05f);
  EXPECT_EQ(airborne, frames);
  EXPECT_TRUE(walker->IsGrounded());
  EXPECT_NEAR(Feet().y, 0, 0.005f);
  // Holding the key is no second jump: one press, one jump.
  Hold(Key::Space);
  Frames(90);
  EXPECT_TRUE(walker->IsGrounded());
}

TEST_F(ModesTest, AJumpUnderACeilingStopsAtItAndFallsBack) {
  StaticBox("Ceiling", {0, 2.3f, 0}, {4, 0.2f, 4});  // underside at 2.2 m: 0.4 m of headroom
  AddWalker();
  Frames(2);
  Hold(Key::Space);
  float apex = 0;
  FramesUntil(1.5f, [&] {
    apex = std::max(apex, Feet().y);
    return false;
  });
  EXPECT_LE(apex + walker->height, 2.2f + 1e-3f);
  EXPECT_GT(apex, 0.35f);
  EXPECT_TRUE(walker->IsGrounded());
}

TEST_F(ModesTest, FlyingHoversRisesAndSinksAndEndsInAFall) {
  VirtualButton* fly = Button("Fly");
  VirtualButton* jump = Button("Jump");
  AddWalker();
  Frames(2);
  Press(fly);
  Frames(3);  // the press edge reaches the character one frame after the button sees it
  Lift(fly);
  ASSERT_TRUE(walker->flying());
  EXPECT_FALSE(walker->IsGrounded());

  Press(jump);  // held while flying: rise
  Frames(60);
  Lift(jump);
  const float risen = Feet().y;
  EXPECT_NEAR(risen, walker->flyClimbSpeed, 0.6f);
  Frames(60);  // hover: no gravity
  EXPECT_NEAR(Feet().y, risen, 0.3f);
  const float hovering = Feet().y;
  Frames(60);
  EXPECT_NEAR(Feet().y, hovering, 1e-4f);
  EXPECT_FALSE(walker->IsGrounded());

  Hold(Key::Ctrl);  // sinking on the keyboard stops at the ground, still flying
  Frames(150);
  EXPECT_NEAR(Feet().y, 0, 0.01f);
  EXPECT_TRUE(walker->flying());
  EXPECT_FALSE(walker->IsGrounded());
  Release(Key::Ctrl);

  Hold(Key::Space);  // up again, then the fly key ends the flight in mid-air
  Frames(45);
  Hold(Key::F);
  Frames(1);
  EXPECT_FALSE(walker->flying());
  Release(Key::F);
  const int frames = FramesUntil(3, [&] { return walker->IsGrounded(); });
  EXPECT_GT(frames, 5);
  EXPECT_NEAR(Feet().y, 0, 0.005f);
}

TEST_F(ModesTest, TouchStickAndButtonsDriveTheCharacterLikeTheKeys) {
  VirtualButton* sprint = Button("Sprint");
  AddWalker();
  // No stick in this scene: the keys are the fallback for the axes.
  Hold(Key::W);
  Press(sprint);
  Frames(90);
  EXPECT_NEAR(walker->speed(), walker->sprintSpeed, 1e-3f);
  Lift(sprint);
  Frames(60);
  EXPECT_NEAR(walker->speed(), walker->runSpeed, 1e-3f);
}

TEST_F(ModesTest, AimingSlowsTheWalkAndTheShoulderSwapsOncePerPress) {
  VirtualButton* aim = Button("Aim");
  VirtualButton* shoulder = Button("Aim Shoulder");
  AddWalker();
  Hold(Key::W);
  Press(aim);
  Frames(60);
  EXPECT_TRUE(walker->aiming());
  EXPECT_NEAR(walker->speed(), walker->aimSpeed, 1e-3f);
  const bool right = walker->rightShoulder();
  Press(shoulder);
  Frames(30);
  EXPECT_NE(walker->rightShoulder(), right);
  Lift(shoulder);
  Frames(2);
  Press(shoulder);
  Frames(2);
  EXPECT_EQ(walker->rightShoulder(), right);
  Lift(aim);
  Frames(1);
  EXPECT_FALSE(walker->aiming());
}

TEST_F(ModesTest, KeepsWhereAndHowAnotherComponentPutsIt) {
  AddWalker();
  Frames(5);
  // A dismount beside a bicycle: on its stand, turned to face the way it rides.
  walker->object().SetPositionAndRotation({5, 0.5f, 5}, Quat::AngleAxis(90, Vec3::Up()));
  Frames(60);
  EXPECT_NEAR(Feet().x, 5, 1e-4f);
  EXPECT_NEAR(Feet().z, 5, 1e-4f);
  EXPECT_NEAR(Feet().y, 0, 0.005f);
  EXPECT_NEAR(walker->object().eulerAngles().y, 90, 1e-3f);
  EXPECT_TRUE(walker->IsGrounded());
}

TEST_F(ModesTest, HidesItsPayBikeObjectEveryFrame) {
  Object* payBike = engine.scene().CreateObject("PayBike");
  WalkingCharacter& w = AddWalker();
  w.DESATIVAPAYBIKE = payBike;
  Frames(1);
  EXPECT_FALSE(payBike->activeSelf());
  payBike->SetActive(true);
  Frames(1);
  EXPECT_FALSE(payBike->activeSelf());
  // Gone with its scene object: nothing to hide, nothing reached.
  engine.Destroy(payBike);
  Frames(2);
}

}  // namespace
}  // namespace bg::test
