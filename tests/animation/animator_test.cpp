/*
 * Checks how an Animator plays clips, follows transitions, fades between poses and reports bad
 * input. Tests write the scene as JSON, tick the engine by hand, often in steps of 0.25 s, and
 * read the bone B. Its position tells what is playing: under "turn" x equals the clip time in
 * seconds, while "hold0" and "hold90" keep it at 0 and 2, so an x between those two measures how
 * far a fade has come. Names of states and clips are read from the animator itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "anim_world.h"
#include "engine/scene_io/field_json.h"
#include "platform/animation.h"

namespace bg::test {
namespace {

// The clips (tests/animation/data/animations): "turn" takes B from yaw 0 to 90 degrees and from
// x 0 to 1 over 1 s; "hold0" holds yaw 0 at x 0, "hold90" yaw 90 at x 2.
std::string TwoStates(const std::string& transitions, const std::string& parameters = "[]") {
  // Both arguments are pasted in as they are, so each must be a complete JSON array. No default
  // state is given, and the machine starts in A, the first one listed.
  return R"({"type": "Animator", "parameters": )" + parameters +
         R"(, "states": [{"name": "A", "clip": "hold0"}, {"name": "B", "clip": "hold90"}],
             "transitions": )" +
         transitions + "}";
}

// One parameter of each type, so that tests can also use a name with the wrong type. Neither has a
// starting value: Speed begins at 0, and Go must be set before a condition on it holds.
const char* kGoParameter =
    R"([{"name": "Go", "type": "Bool"}, {"name": "Speed", "type": "Float"}])";

// Maps angles above 180 to negative ones, so 350 becomes -10 and a yaw just below zero compares as
// close to zero.
float Yaw(const Object& o) {
  const float y = o.localEulerAngles().y;
  return y > 180 ? y - 360 : y;
}

TEST(Animator, ClipEndsLoopOrHoldInEitherDirection) {
  struct Case {
    bool loop;
    float speed;
    // The number of frames to run, each 0.25 s long: 6 makes 1.5 s.
    int quarterSeconds;
    // Also the clip time, as x goes from 0 to 1 in the clip's one second. Playing backwards for
    // 1.5 s gives 1 - 1.5 = -0.5, which wraps to 0.5 when looping and stops at 0 when not.
    float expectedX;
  };
  const Case cases[] = {
      {true, 1, 6, 0.5f},    // 1.5 s wraps to 0.5
      {false, 1, 6, 1.0f},   // holds the last key
      {true, -1, 3, 0.25f},  // backwards from the end: 1 - 0.75
      {true, -1, 6, 0.5f},   // and wraps below 0
      {false, -1, 6, 0.0f},  // holds the first key
  };
  for (const Case& c : cases) {
    AnimWorld world;
    world.LoadOrFail(OneBoneScene(R"({"type": "Animator", "states": [{"name": "S", "clip": "turn",
        "loop": )" + std::string(c.loop ? "true" : "false") +
                                  R"(, "speed": )" + std::to_string(c.speed) + "}]}"));
    world.Run(c.quarterSeconds, 0.25f);
    EXPECT_NEAR(world.find("Root/B").localPosition().x, c.expectedX, 1e-5f)
        << "loop " << c.loop << " speed " << c.speed << " after " << c.quarterSeconds * 0.25f;
  }
}

TEST(Animator, RotationsInterpolateBetweenKeys) {
  AnimWorld world;
  world.LoadOrFail(
      OneBoneScene(R"({"type": "Animator", "states": [{"name": "S", "clip": "turn"}]})"));
  world.Run(2, 0.25f);
  EXPECT_NEAR(Yaw(world.find("Root/B")), 45, 1e-3f);  // nlerp is exact at the middle
  // Four steps reach 1 s, the clip's full length. The state does not say whether it loops, and it
  // does, so the yaw is back at 0 and not at 90.
  world.Run(2, 0.25f);
  EXPECT_NEAR(std::fabs(Yaw(world.find("Root/B"))), 0, 1e-3f);  // looped back to the start
}

TEST(Animator, BoneWorldPosesFollowTheClipAndTheObjectAbove) {
  AnimWorld world;
  world.LoadOrFail(
      OneBoneScene(R"({"type": "Animator", "states": [{"name": "S", "clip": "turn"}]})"));
  Object& root = world.find("Root");
  Object& bone = world.find("Root/B");
  // Moving and turning the root makes the bone's world position differ from its local one; with
  // the root at the origin a mix-up of the two would pass.
  root.setLocalPosition({3, 0, 0});
  root.setLocalRotation(Quat::Euler(0, 90, 0));
  Vec3 last = bone.position();
  // Three frames end at x = 0.75, before the loop would jump back to the start.
  for (int i = 0; i < 3; ++i) {
    world.Frame(0.25f);
    // Compared exactly: the world position must come from this frame's local pose and the root's
    // transform, not from a value kept from an earlier frame.
    EXPECT_EQ(bone.position().x, root.TransformPoint(bone.localPosition()).x) << "frame " << i;
    EXPECT_EQ(bone.position().z, root.TransformPoint(bone.localPosition()).z) << "frame " << i;
    // The clip moves the bone 0.25 a frame, so a step below 0.1 would mean that the world position
    // was not renewed.
    EXPECT_GT(Distance(bone.position(), last), 0.1f) << "frame " << i;
    last = bone.position();
  }
}

TEST(Animator, SpeedParameterScalesPlayback) {
  AnimWorld world;
  world.LoadOrFail(OneBoneScene(R"({"type": "Animator",
      "parameters": [{"name": "Speed", "type": "Float", "floatValue": 2}],
      "states": [{"name": "S", "clip": "turn", "loop": false, "speed": 0.5,
                  "speedParameter": "Speed"}]})"));
  auto& animator = world.get<Animator>("Root");
  Object& bone = world.find("Root/B");
  world.Frame(0.25f);
  EXPECT_NEAR(bone.localPosition().x, 0.25f, 1e-5f);  // 0.5 x 2
  // The state's own speed still counts: 0.5 x 4 x 0.25 s adds 0.5 to the 0.25 reached so far.
  animator.SetFloat("Speed", 4);
  world.Frame(0.25f);
  EXPECT_NEAR(bone.localPosition().x, 0.75f, 1e-5f);
  animator.SetFloat("Speed", NAN);  // a broken input stops the clip instead of poisoning the pose
  world.Frame(0.25f);
  EXPECT_NEAR(bone.localPosition().x, 0.75f, 1e-5f);
  // A negative value plays backwards: 0.5 x -2 x 0.25 s takes 0.25 off. That this starts from 0.75
  // also shows that the NaN never got into the clip time.
  animator.SetFloat("Speed", -2);
  world.Frame(0.25f);
  EXPECT_NEAR(bone.localPosition().x, 0.5f, 1e-5f);
}

TEST(Animator, TransitionsFollowConditionsAnyStateFirst) {
  AnimWorld world;
  world.LoadOrFail(OneBoneScene(TwoStates(R"([
      {"from": "A", "to": "B", "duration": 0,
       "conditions": [{"parameter": "Go", "mode": "True"},
                      {"parameter": "Speed", "mode": "Greater", "threshold": 1}]},
      {"from": "*", "to": "A", "duration": 0,
       "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0}]}])",
                                          kGoParameter)));
  auto& animator = world.get<Animator>("Root");
  world.Frame();
  EXPECT_EQ(animator.currentStateName(), "A");
  animator.SetBool("Go", true);
  animator.SetFloat("Speed", 1);  // not greater than 1: all conditions must hold
  world.Frame();
  EXPECT_EQ(animator.currentStateName(), "A");
  animator.SetFloat("Speed", 1.5f);
  world.Frame();
  EXPECT_EQ(animator.currentStateName(), "B");
  EXPECT_EQ(animator.currentClipName(), "Hold90");
  // With a duration of 0 the new state's pose is shown in the same frame in which the transition
  // fires.
  EXPECT_NEAR(world.find("Root/B").localPosition().x, 2, 1e-6f);
  // Go is still true, but it no longer matters: the transition from any state looks at Speed
  // alone.
  animator.SetFloat("Speed", -1);
  world.Frame();
  EXPECT_EQ(animator.currentStateName(), "A");
  world.Frame();  // the any-state transition does not fire into the state that plays
  EXPECT_EQ(animator.currentStateName(), "A");
  // A was entered with its time at 0 in the frame before, so one step makes 1/60. Firing again
  // would have set the time back.
  EXPECT_EQ(animator.currentStateTime(), 1.0f / 60);
}

TEST(Animator, ExitTimeWaitsForNormalisedTime) {
  AnimWorld world;
  world.LoadOrFail(OneBoneScene(R"({"type": "Animator",
      "parameters": [{"name": "Go", "type": "Bool"}],
      "states": [{"name": "T", "clip": "turn", "loop": false}, {"name": "B", "clip": "hold90"},
                 {"name": "C", "clip": "hold0"}],
      "transitions": [
        {"from": "T", "to": "B", "hasExitTime": true, "exitTime": 1, "duration": 0},
        {"from": "B", "to": "C", "hasExitTime": true, "exitTime": 0.5, "duration": 0,
         "conditions": [{"parameter": "Go", "mode": "True"}]}]})"));
  auto& animator = world.get<Animator>("Root");
  // Three steps of 0.25 s in a clip of 1 s give a normalised time of 0.75, short of the exit time
  // 1; the fourth step reaches it.
  world.Run(3, 0.25f);
  EXPECT_EQ(animator.currentStateName(), "T");
  EXPECT_NEAR(animator.currentNormalizedTime(), 0.75f, 1e-6f);
  world.Frame(0.25f);
  EXPECT_EQ(animator.currentStateName(), "B");
  world.Run(3, 0.25f);  // past its exit time, but the condition does not hold
  EXPECT_EQ(animator.currentStateName(), "B");
  animator.SetBool("Go", true);
  // The exit time is the earliest moment, not the only one: the transition fires in the first
  // frame in which Go holds as well.
  world.Frame(0.25f);
  EXPECT_EQ(animator.currentStateName(), "C");
}

TEST(Animator, CrossFadeBlendsPosesAndReportsTheSourceUntilDone) {
  AnimWorld world;
  world.LoadOrFail(OneBoneScene(TwoStates(R"([{"from": "A", "to": "B", "duration": 1,
       "conditions": [{"parameter": "Go", "mode": "True"}]}])",
                                          kGoParameter)));
  auto& animator = world.get<Animator>("Root");
  Object& bone = world.find("Root/B");
  animator.SetBool("Go", true);
  // This frame only starts the fade, at weight 0. The next two bring it to 0.5, so x is halfway
  // between 0 and 2, and two more complete it.
  world.Frame(0.25f);  // the fade starts
  EXPECT_EQ(animator.nextStateName(), "B");
  world.Run(2, 0.25f);
  EXPECT_NEAR(Yaw(bone), 45, 1e-3f);
  EXPECT_NEAR(bone.localPosition().x, 1, 1e-5f);
  // Until the fade is done the state being left counts as the current one, for its name and its
  // clip alike; the target is found under nextStateName.
  EXPECT_EQ(animator.currentStateName(), "A");
  EXPECT_EQ(animator.currentClipName(), "Hold0");
  EXPECT_TRUE(animator.isInTransition());
  world.Run(2, 0.25f);
  EXPECT_EQ(animator.currentStateName(), "B");
  EXPECT_FALSE(animator.isInTransition());
  EXPECT_NEAR(bone.localPosition().x, 2, 1e-6f);
}

TEST(Animator, CrossFadeDuringAFadeContinuesFromTheShownPose) {
  AnimWorld world;
  world.LoadOrFail(OneBoneScene(TwoStates("[]")));
  auto& animator = world.get<Animator>("Root");
  Object& bone = world.find("Root/B");
  world.Frame(0.25f);
  animator.CrossFade("B", 1);
  // A fade asked for between frames moves on in the very next one, so two steps are enough to
  // reach the middle.
  world.Run(2, 0.25f);
  ASSERT_NEAR(bone.localPosition().x, 1, 1e-5f);
  animator.CrossFade("A", 1);  // back, from x = 1 rather than from B's x = 2
  // The fade that was broken off counts as having arrived: its target B is now the state being
  // left, although the pose shown is only halfway there.
  EXPECT_EQ(animator.currentStateName(), "B");
  world.Run(2, 0.25f);
  // Halfway from the shown x = 1 to A's 0. Starting from B's own pose would have given 1 here.
  EXPECT_NEAR(bone.localPosition().x, 0.5f, 1e-5f);
  world.Run(2, 0.25f);
  EXPECT_EQ(animator.currentStateName(), "A");
  EXPECT_NEAR(bone.localPosition().x, 0, 1e-6f);
}

TEST(Animator, PlaySwitchesAtOnce) {
  AnimWorld world;
  world.LoadOrFail(OneBoneScene(TwoStates("[]")));
  auto& animator = world.get<Animator>("Root");
  world.Frame();
  animator.CrossFade("B", 1);
  animator.Play("A");  // ends the fade too
  EXPECT_EQ(animator.currentStateName(), "A");
  EXPECT_FALSE(animator.isInTransition());
  animator.Play("B");
  EXPECT_EQ(animator.currentClipName(), "Hold90");
  // Play changes the state and clip names at once, but the bone is checked only after a frame has
  // applied the pose.
  world.Frame();
  EXPECT_NEAR(world.find("Root/B").localPosition().x, 2, 1e-6f);
}

TEST(Animator, UnknownNamesLogOnceAndChangeNothing) {
  AnimWorld world;
  world.LoadOrFail(OneBoneScene(TwoStates("[]", kGoParameter)));
  auto& animator = world.get<Animator>("Root");
  // Three rounds use each unknown name six times and the wrongly typed one three times, yet each
  // logs a single line: the log is limited by name, not by call or by frame.
  for (int i = 0; i < 3; ++i) {
    animator.SetFloat("Nope", 1);
    EXPECT_EQ(animator.GetFloat("Nope"), 0);
    animator.Play("Nowhere");
    animator.CrossFade("Nowhere", 0.5f);
    animator.SetBool("Speed", true);  // a float parameter is not a bool
    world.Frame();
  }
  EXPECT_EQ(world.LogLinesWith("\"Nope\""), 1);
  EXPECT_EQ(world.LogLinesWith("\"Nowhere\""), 1);
  EXPECT_EQ(world.LogLinesWith("bool parameter \"Speed\""), 1);
  EXPECT_EQ(world.LogLinesWith("Root"), 3) << "each line names the animator's object";
  EXPECT_EQ(animator.currentStateName(), "A");
  // The refused SetBool must leave the float's value alone.
  EXPECT_EQ(animator.GetFloat("Speed"), 0);
}

TEST(Animator, BadStateMachinesFailTheLoadAtTheValue) {
  struct Case {
    std::string animator;
    // The JSON path below the animator, in some cases with the start of the message after it. It
    // is looked for inside the error text, so the rest of the wording may change.
    std::string where;
  };
  const std::string go = kGoParameter;
  // Of two equal names the second is blamed, hence the index 1. A state may not be called "*",
  // because transitions use that to mean any state. A condition that gives no mode is treated as a
  // comparison, so naming the bool Go without a mode is an error.
  const Case cases[] = {
      {TwoStates(R"([{"from": "A", "to": "Z", "hasExitTime": true}])"), "/transitions/0/to"},
      {TwoStates(R"([{"from": "Z", "to": "A", "hasExitTime": true}])"), "/transitions/0/from"},
      {TwoStates(R"([{"from": "A", "to": "B"}])"), "/transitions/0: a transition needs"},
      {TwoStates(R"([{"from": "A", "to": "B", "conditions": [{"parameter": "X"}]}])", go),
       "/transitions/0/conditions/0/parameter"},
      {TwoStates(R"([{"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]}])", go),
       "/transitions/0/conditions/0/mode: Greater and Less need a float"},
      {TwoStates(R"([{"from": "A", "to": "B",
                      "conditions": [{"parameter": "Speed", "mode": "True"}]}])",
                 go),
       "/transitions/0/conditions/0/mode: True and False need a bool"},
      {TwoStates(R"([{"from": "A", "to": "B", "hasExitTime": true, "duration": -1}])"),
       "/transitions/0/duration"},
      {TwoStates("[]", R"([{"name": "P"}, {"name": "P"}])"), "/parameters/1/name"},
      {R"({"type": "Animator", "states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name"},
      {R"({"type": "Animator", "states": [{"name": "*"}]})", "/states/0/name"},
      {R"({"type": "Animator", "states": []})", "/states: an animator needs a state"},
      {R"({"type": "Animator", "states": [{"name": "A"}], "defaultState": "Q"})", "/defaultState"},
      {R"({"type": "Animator", "parameters": [{"name": "On", "type": "Bool"}],
           "states": [{"name": "A", "speedParameter": "On"}]})",
       "/states/0/speedParameter"},
      {R"({"type": "Animator", "states": [{"name": "A"}], "parameters": [{"type": "Int"}]})",
       "/parameters/0/type"},
  };
  for (const Case& c : cases) {
    AnimWorld world;
    std::string error;
    EXPECT_FALSE(world.Load(OneBoneScene(c.animator), error)) << c.animator;
    // OneBoneScene puts the animator first in the first object, which fixes the front part of the
    // path.
    EXPECT_NE(error.find("/objects/0/components/0" + c.where), std::string::npos)
        << error << "\n  expected " << c.where;
  }
}

TEST(Animator, MissingClipsAndBonesLogTheFileAndPlace) {
  AnimWorld world;
  world.LoadOrFail(R"({"objects": [
      {"name": "P", "components": [{"type": "Animator", "states": [{"name": "S", "clip": "nothing"}]}]},
      {"name": "Q", "components": [{"type": "Animator", "states": [{"name": "S", "clip": "nothing"}]}]},
      {"name": "R", "components": [{"type": "Animator", "states": [{"name": "S", "clip": "turn"}]}]},
      {"name": "S", "components": [{"type": "Animator",
                                    "states": [{"name": "S", "clip": "../templates/humanoid"}]}]},
      {"name": "T", "components": [{"type": "Animator",
                                    "states": [{"name": "S", "clip": "humanoid_ride"}]}]}]})");
  // Several frames, so that a message repeated on each frame would show up in the counts below.
  world.Run(3);
  EXPECT_EQ(world.LogLinesWith("nothing.json: cannot read"), 1) << "one line per file";
  EXPECT_EQ(world.LogLinesWith("turn.json: /tracks/0/bone: no bone \"B\" below R"), 1);
  EXPECT_EQ(world.LogLinesWith("humanoid_ride.json: /tracks/0/bone: no bone \"mixamorig:Hips\" "
                               "below T (nor for 7 more tracks)"),
            1)
      << "a clip on the wrong skeleton is one line";
  EXPECT_EQ(world.LogLinesWith("\"../templates/humanoid\": not a clip name"), 1);
  EXPECT_EQ(world.get<Animator>("P").currentClipName(), "");
}

TEST(Animator, RegisteredFieldsShowStateClipAndParameters) {
  AnimWorld world;
  world.LoadOrFail(OneBoneScene(TwoStates("[]", kGoParameter)));
  auto& animator = world.get<Animator>("Root");
  animator.SetFloat("Speed", 3);
  animator.Play("B");
  const RecordDesc& fields = *ComponentRegistry::Get().Find("Animator")->fields;
  // Reads a field through its registered description: its type and its address inside this
  // animator. The lookup is used unchecked, so the name must be registered.
  auto read = [&](const char* name) {
    return FieldToJson(*fields.Find(name)->type, fields.Find(name)->Address(&animator));
  };
  // No frame has run since Play, so the registered fields must already be up to date by then.
  EXPECT_EQ(read("currentClip"), "Hold90");
  EXPECT_EQ(read("currentState"), "B");
  // Speed is the second entry in kGoParameter, hence the index 1.
  EXPECT_EQ(read("parameters")[1]["floatValue"], 3);
}

}  // namespace
}  // namespace bg::test
