/*
 * Checks the shipped WalkLab scene as loaded content rather than a world built in code: its
 * objects and wiring, and how its walker, camera, fall guard and animator behave together. The
 * fixture loads the scene in its constructor, so most tests first assert `loaded_`, then set keys
 * on `input` and advance 1/60 s frames. A key stays down until a test sets it to false, and
 * positions, counters or state names are read back between frames.
 */
#include "walk_lab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "game_flow/fall_guard.h"

namespace bg::test {
namespace {

TEST_F(WalkLabTest, TheWalkerKeepsTheSceneContract) {
  ASSERT_TRUE(loaded_);
  Object* player = engine.scene().FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->GetComponent<WalkingCharacter>(), nullptr);
  Object* mark = player->Find("skeleton/Hips/Spine/Spine1/Spine2/Neck/Head/Head_end/mark");
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->activeSelf());  // shown by the tutorial only
  EXPECT_GT(mark->position().y, 1.8f);

  Frames(10);
  auto* walker = player->GetComponent<WalkingCharacter>();
  EXPECT_TRUE(walker->IsGrounded());
  EXPECT_NEAR(player->position().y, 0, 0.005f);
  EXPECT_NEAR(player->eulerAngles().y, 0, 1e-3f);  // facing +z
  auto* camera = engine.scene().FindObjectOfType<OrbitCamera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->target, player);
  // Behind the character, above its head, looking at it.
  const Vec3 view = camera->object().position() - player->position();
  // `view` runs from the feet to the camera; as the walker faces +z, a negative z lies behind it.
  EXPECT_LT(view.z, -2);
  EXPECT_GT(view.y, 1.8f);
}

// Pushed through the floor (a gap in a level, a teleport gone wrong), the walker is put back
// where it started, standing, instead of falling for ever.
TEST_F(WalkLabTest, AWalkerBelowTheWorldComesBackToItsStart) {
  ASSERT_TRUE(loaded_);
  auto* walker = engine.scene().FindObjectOfType<WalkingCharacter>();
  auto* guard = walker->GetComponent<FallGuard>();
  ASSERT_NE(guard, nullptr) << "the walker template carries the fall guard";
  Frames(10);
  const Vec3 start = walker->object().position();
  // The 3 m sideways shift makes the check below prove a return to the start, since merely lifting
  // the walker back up would leave it 3 m off.
  walker->object().setPosition({start.x + 3, guard->minimumHeight - 1, start.z});
  Frames(30);
  EXPECT_EQ(guard->falls, 1);
  EXPECT_LT((walker->object().position() - start).Length(), 0.05f);
  EXPECT_TRUE(walker->IsGrounded());
  input.SetKey(Key::W, true);
  Frames(60);
  EXPECT_GT(walker->object().position().z, start.z + 2) << "walks on from there";
  // Still one fall after another second of walking: the rescue does not trigger again.
  EXPECT_EQ(guard->falls, 1);
}

TEST_F(WalkLabTest, RunsUpTheKickerAndOverIt) {
  ASSERT_TRUE(loaded_);
  auto* walker = engine.scene().FindObjectOfType<WalkingCharacter>();
  input.SetKey(Key::W, true);
  float top = 0;
  for (int i = 0; i < 60 * 7; ++i) {
    Frames(1);
    // The peak has to be gathered frame by frame, because the walker is back on the ground by the
    // end of the 7 s.
    top = std::max(top, walker->object().position().y);
  }
  EXPECT_NEAR(top, 1.5f, 0.05f);
  EXPECT_GT(walker->object().position().z, 23);
  EXPECT_TRUE(walker->IsGrounded());
}

TEST_F(WalkLabTest, TheWalkersClipsFollowWhatItDoes) {
  ASSERT_TRUE(loaded_);
  auto* walker = engine.scene().FindObjectOfType<WalkingCharacter>();
  auto* animator = walker->object().GetComponentInChildren<Animator>();
  ASSERT_NE(animator, nullptr);
  auto state = [&] { return animator->currentStateName(); };
  Frames(30);
  EXPECT_EQ(state(), "Idle");
  input.SetKey(Key::W, true);
  Frames(60);
  EXPECT_EQ(state(), "Run");
  // W is still down here, so only the aiming changes the clip from Run to Walk.
  input.SetKey(Key::E, true);  // aiming walks
  Frames(60);
  EXPECT_EQ(state(), "Walk");
  input.SetKey(Key::E, false);
  input.SetKey(Key::W, false);
  Frames(60);
  EXPECT_EQ(state(), "Idle");
  input.SetKey(Key::Space, true);
  // A third of a second after the press, the walker is still in the air.
  Frames(20);
  EXPECT_EQ(state(), "Jump");
  input.SetKey(Key::Space, false);
  Frames(60);
  EXPECT_EQ(state(), "Idle");
  input.SetKey(Key::F, true);
  // F stays down for 30 frames; were each one a new press, the even number of toggles would end
  // the flight.
  Frames(30);
  EXPECT_EQ(state(), "Fly");
  // Every clip and every bone it names was found.
  EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(WalkLabTest, APitchRangeThatEndsBelowItsStartIsRefusedWhereItIsWritten) {
  TempFolder folder;
  const std::string path = folder / "Bad.json";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // load reads it.
  std::ofstream(path) << R"({"objects": [{"name": "Cam", "components": [
      {"type": "OrbitCamera", "minPitch": 40, "maxPitch": 10}]}]})";
  std::string error;
  EXPECT_FALSE(EngineInternals::Of(engine).LoadSceneNow(path, error));
  // The error locates the field by its path: first object, first component, `maxPitch`.
  EXPECT_NE(error.find("/objects/0/components/0/maxPitch"), std::string::npos) << error;
  EXPECT_NE(error.find("maxPitch must not be below minPitch"), std::string::npos) << error;
  EXPECT_EQ(engine.scene().name(), "WalkLab");  // the scene that was there stays
}

TEST_F(WalkLabTest, ACameraSwitchedOffAtTheStartStillLeadsTheWalkOnceOn) {
  ASSERT_TRUE(loaded_);
  Object* cameraObject = engine.scene().FindByName("WalkCamera");
  cameraObject->SetActive(false);  // a scene that starts riding
  Frames(5);
  cameraObject->SetActive(true);
  Frames(1);
  // A yaw of 90 degrees turns the camera's forward to +x, so W must now move the walker along x
  // and leave z near 0.
  cameraObject->GetComponent<OrbitCamera>()->SetAngles(90, 15);
  input.SetKey(Key::W, true);
  Frames(60);
  const Vec3 feet = engine.scene().FindObjectOfType<WalkingCharacter>()->object().position();
  EXPECT_GT(feet.x, 3);
  EXPECT_NEAR(feet.z, 0, 0.05f);
}

}  // namespace
}  // namespace bg::test
