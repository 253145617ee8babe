/*
 * Covers three camera helpers: the mouse look that turns a camera, the toggler that keeps one of a
 * list active, and the switch that picks what the follow camera looks at. Each fixture prepares
 * its component on an inactive object and activates it once the fields are set. The tests then
 * feed mouse movement, toggle, or change the state of walker and crash, and read the outcome after
 * whole frames. Private state is read by field name, so renaming a registered field breaks these
 * tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "camera_rig.h"
#include "cameras/bicycle_camera.h"
#include "cameras/camera_toggler.h"
#include "cameras/perfect_mouse_look.h"
#include "cameras/tps_cam_switch.h"
#include "rider/bicycle_status.h"
#include "rider/register_rider_types.h"

namespace bg::test {
namespace {

struct LookFixture : ::testing::Test {
  CameraRig rig;
  Object* camera = nullptr;
  PerfectMouseLook* look = nullptr;
  void Build(bool autoRotate, Vec3 euler = {}) {
    camera = rig.Dormant("Camera");
    camera->setLocalEulerAngles(euler);
    look = camera->AddComponent<PerfectMouseLook>();
    look->autoRotate = autoRotate;
    camera->SetActive(true);
  }
  Vec2 smoothed() const { return FieldOf<Vec2>(*look, "smoothedDelta"); }
  Vec2 absolute() const { return FieldOf<Vec2>(*look, "absoluteLook"); }
};

TEST_F(LookFixture, OneRawDeltaIsSmoothedThenDecaysByTwoThirdsPerFrame) {
  Build(true);
  rig.Frame(1.0f / 60, {1, 0});
  // One raw unit gives a smoothed delta of 2. Each idle frame then keeps two thirds of it: 2, 4/3,
  // 8/9, 16/27.
  EXPECT_FLOAT_EQ(smoothed().x, 2);
  for (float expected : {4.0f / 3, 8.0f / 9, 16.0f / 27}) {
    rig.Frame();
    EXPECT_NEAR(smoothed().x, expected, 1e-5f);
  }
  // After three idle frames the delta is still too large for the look to let go.
  EXPECT_TRUE(look->movement);
}

TEST_F(LookFixture, ReleasesOnceTheDeltaIsNegligibleAndCapturesTheBase) {
  Build(true, {10, 20, 0});
  EXPECT_NEAR(look->targetDirection.x, 10, 1e-3f);
  EXPECT_NEAR(look->targetDirection.y, 20, 1e-3f);
  rig.Frame(1.0f / 60, {5, 0});
  const float turned = camera->localEulerAngles().y;
  int frames = 0;
  // The cap of 200 frames ends the loop if the look is never released, and the check after it then
  // fails.
  while (look->movement && frames < 200) {
    rig.Frame();
    ++frames;
  }
  EXPECT_FALSE(look->movement);
  EXPECT_GT(frames, 10) << "released before the smoothed delta decayed";
  // On release the accumulated look returns to zero and the heading reached becomes the new base.
  // The two changes belong together: resetting without taking over the heading would turn the view
  // back.
  EXPECT_EQ(absolute().x, 0);
  EXPECT_NEAR(look->targetDirection.y, camera->localEulerAngles().y, 1e-3f);
  // Makes sure the mouse turned the camera at all; otherwise the base would match the heading
  // trivially.
  EXPECT_NE(turned, 20);
}

TEST_F(LookFixture, PitchIsHeldWithinNinetyDegreesAndHeadingIsFree) {
  Build(false);
  for (int i = 0; i < 100; ++i)
    rig.Frame(1.0f / 60, {5, 5});
  EXPECT_FLOAT_EQ(absolute().y, 90);
  EXPECT_GT(absolute().x, 360);  // unclamped heading
  // At a pitch of 90 the forward vector is vertical. Its sign is left open here, since the
  // direction tests below settle which way is up.
  const Vec3 forward = camera->forward();
  EXPECT_NEAR(std::fabs(forward.y), 1, 1e-3f);
}

// -1, 0 or 1: which way `v` went, beyond `dead`.
int Direction(float v, float dead) {
  // With a dead zone of 0.02, a change of 0.01 counts as 0 and one of -0.5 as -1.
  return v > dead ? 1 : (v < -dead ? -1 : 0);
}

// Moving the pointer up looks up and moving it right turns right, whatever the base the look
// starts from; the pitch's sign flipped went unnoticed.
TEST(LookDirections, PointerUpLooksUpAndRightTurnsRight) {
  struct Case {
    Vec3 base;  // the camera's starting Euler angles
    Vec2 delta;
    int rise;  // which way the forward's height goes
    int turn;  // which way the heading goes
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 2}, 1, 0},      {{0, 0, 0}, {0, -2}, -1, 0},     {{0, 90, 0}, {0, 2}, 1, 0},
      {{20, 45, 0}, {0, 2}, 1, 0},    {{-15, 200, 0}, {0, -2}, -1, 0}, {{0, 0, 0}, {2, 0}, 0, 1},
      {{10, 120, 0}, {-2, 0}, 0, -1},
  };
  for (const Case& c : cases) {
    CameraRig rig;
    Object* camera = rig.Dormant("Camera");
    camera->setLocalEulerAngles(c.base);
    // With autoRotate off the look is not released between frames, so the base stays the one given
    // by the case.
    camera->AddComponent<PerfectMouseLook>()->autoRotate = false;
    camera->SetActive(true);
    const Vec3 before = camera->forward();
    const float headingBefore = camera->eulerAngles().y;
    for (int i = 0; i < 5; ++i)
      rig.Frame(1.0f / 60, c.delta);
    // The rise is taken from the forward vector and not from the Euler pitch, whose sign is the
    // very thing in question. DeltaAngle keeps the turn right when the heading passes 360.
    const float rose = camera->forward().y - before.y;
    const float turned = DeltaAngle(headingBefore, camera->eulerAngles().y);
    EXPECT_EQ(Direction(rose, 0.02f), c.rise)
        << "from " << c.base.x << ", " << c.base.y << " moved " << c.delta.x << ", " << c.delta.y;
    EXPECT_EQ(Direction(turned, 1), c.turn)
        << "from " << c.base.x << ", " << c.base.y << " moved " << c.delta.x << ", " << c.delta.y;
  }
}

TEST_F(LookFixture, WithoutAutoRotateMovementStaysOnWithoutInput) {
  Build(false);
  rig.Run(1);
  // With no mouse input at all for a second, the flag must still be set, in contrast to the
  // release seen with autoRotate on.
  EXPECT_TRUE(look->movement);
}

struct TogglerFixture : ::testing::Test {
  CameraRig rig;
  std::vector<Object*> cams;
  CameraToggler* toggler = nullptr;
  void Build(int count) {
    for (int i = 0; i < count; ++i)
      cams.push_back(rig.engine.scene().CreateObject("Cam" + std::to_string(i)));
    Object* o = rig.Dormant("Toggler");
    toggler = o->AddComponent<CameraToggler>();
    // The list has to be in place before activation, because the toggler selects the first camera
    // as it starts.
    toggler->Cameras = cams;
    o->SetActive(true);
  }
  // One digit for each camera in list order, so 010 means that only the second is on. It reads
  // each camera's own flag, which does not change when a parent is switched off.
  std::string actives() const {
    std::string s;
    for (Object* c : cams)
      s += c->activeSelf() ? '1' : '0';
    return s;
  }
};

TEST_F(TogglerFixture, StartsOnTheFirstAndWrapsAfterTheLast) {
  Build(3);
  EXPECT_EQ(actives(), "100");
  toggler->toggleCam();
  EXPECT_EQ(actives(), "010");
  toggler->toggleCam();
  EXPECT_EQ(actives(), "001");
  toggler->toggleCam();
  EXPECT_EQ(actives(), "100");
}

// An index past either end must not be used to read the list. It still has an effect, though: the
// camera that was on goes off.
TEST_F(TogglerFixture, AnIndexOutsideTheListDeactivatesEveryCamera) {
  Build(2);
  toggler->setCam(5);
  EXPECT_EQ(actives(), "00");
  toggler->setCam(-1);
  EXPECT_EQ(actives(), "00");
}

TEST_F(TogglerFixture, AnEmptyListDoesNothing) {
  Build(0);
  // Stepping through an empty list must neither divide by its size of 0 nor move the index.
  toggler->toggleCam();
  toggler->toggleCam();
  EXPECT_EQ(FieldOf<int>(*toggler, "currentIndex"), 0);
}

// A handlebar view on a bicycle that is switched off could show nothing: the toggle passes it.
TEST_F(TogglerFixture, PassesOverCamerasWhoseParentIsOff) {
  Build(0);
  Object* bikeA = rig.engine.scene().CreateObject("BikeA");
  Object* bikeB = rig.engine.scene().CreateObject("BikeB");
  cams = {rig.engine.scene().CreateObject("Follow"), rig.engine.scene().CreateObject("BarA", bikeA),
          rig.engine.scene().CreateObject("BarB", bikeB)};
  toggler->Cameras = cams;
  // The toggler started with an empty list, so the first camera has to be chosen by hand once the
  // list is filled.
  toggler->setCam(0);
  bikeA->SetActive(false);
  // The step from Follow would land on BarA, whose bicycle is off, so it goes on to BarB.
  toggler->toggleCam();
  EXPECT_EQ(actives(), "001");
  toggler->toggleCam();
  EXPECT_EQ(actives(), "100");
  bikeB->SetActive(false);
  // With both bicycles off the search comes all the way round to Follow, which must stay on.
  toggler->toggleCam();
  EXPECT_EQ(actives(), "100") << "nothing else can show";
}

// Target choice: walking character, rider, ragdoll hips.
struct SwitchFixture : ::testing::Test {
  CameraRig rig;
  BicycleCamera* follow = nullptr;
  BicycleStatus* status = nullptr;
  Object* bicycle = nullptr;
  Object* cyclist = nullptr;
  Object* walker = nullptr;
  TPSCamSwitch* camSwitch = nullptr;

  void SetUp() override {
    static const bool registered = [] {
      RegisterRiderTypes(ComponentRegistry::Get());
      return true;
    }();
    (void)registered;
    // The rider sits two levels down, under Seat and Bicycle. The names let the tests see that the
    // camera is given the top of that chain and not the rider.
    bicycle = rig.engine.scene().CreateObject("Bicycle");
    cyclist =
        rig.engine.scene().CreateObject("Rider", rig.engine.scene().CreateObject("Seat", bicycle));
    status = bicycle->AddComponent<BicycleStatus>();
    walker = rig.engine.scene().CreateObject("Walker");
    follow = rig.engine.scene().CreateObject("Camera")->AddComponent<BicycleCamera>();
  }
  // The switch is told only about the rider and, when asked, the walker. It has to find the follow
  // camera and the crash status by itself.
  void Build(bool withWalker) {
    Object* o = rig.Dormant("Switch");
    camSwitch = o->AddComponent<TPSCamSwitch>();
    camSwitch->cyclist = cyclist;
    if (withWalker) camSwitch->externalCharacter = walker;
    o->SetActive(true);
  }
  // A stand-in ragdoll with its hips bone.
  void Crash() {
    Object* ragdoll = rig.engine.scene().CreateObject("Ragdoll");
    rig.engine.scene().CreateObject("mixamorig:Hips", ragdoll);
    // A crash is made of both parts: the ragdoll for the switch to search for its hips, and the
    // flag that says the rider is off.
    status->instantiatedRagdoll = ragdoll;
    status->dislodged = true;
  }
  std::string targetName() const { return follow->target ? follow->target->name() : "none"; }
};

TEST_F(SwitchFixture, FollowsTheWalkerWhileActiveElseTheRiderRoot) {
  Build(true);
  rig.Frame();
  EXPECT_EQ(targetName(), "Walker");
  walker->SetActive(false);
  rig.Frame();
  EXPECT_EQ(targetName(), "Bicycle");
}

TEST_F(SwitchFixture, WithoutAWalkerFollowsTheRiderRoot) {
  Build(false);
  rig.Frame();
  EXPECT_EQ(targetName(), "Bicycle");
}

// Created once the ride scene's loader has left one bicycle active, a switch without a cyclist
// follows that bicycle.
TEST_F(SwitchFixture, WithoutACyclistFollowsTheBicycleItFound) {
  // With no rider to climb from, the bicycle must be found in the scene. The crash afterwards
  // shows that its status was found too.
  cyclist = nullptr;
  Build(false);
  rig.Frame();
  EXPECT_EQ(targetName(), "Bicycle");
  Crash();
  rig.Frame();
  EXPECT_EQ(targetName(), "mixamorig:Hips");
}

// A crash outranks the walker, who would be the target at any other time.
TEST_F(SwitchFixture, FollowsTheRagdollHipsDuringACrashEvenWithTheWalkerActive) {
  Build(true);
  Crash();
  rig.Frame();
  EXPECT_EQ(targetName(), "mixamorig:Hips");
}

TEST_F(SwitchFixture, GoesBackInTheSameFrameTheCrashEnds) {
  // The second pass has an active walker in the scene that was not handed to the switch, so the
  // target must go back to the bicycle.
  for (bool withWalker : {true, false}) {
    Build(withWalker);
    Crash();
    rig.Frame();
    status->dislodged = false;  // the switch destroys the ragdoll in this frame's updates
    rig.Frame();
    // One frame has to do both: give up the ragdoll and choose a new target. Otherwise the camera
    // would be left pointing at an object that is being destroyed.
    EXPECT_EQ(targetName(), withWalker ? "Walker" : "Bicycle");
    EXPECT_EQ(status->instantiatedRagdoll, nullptr);
    // Turns this pass's switch off so that it does not compete with the next one over the shared
    // follow camera.
    camSwitch->object().SetActive(false);
  }
}

}  // namespace
}  // namespace bg::test
