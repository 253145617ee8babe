#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game_flow/controls_tutorial.h"
#include "game_flow/hint_management.h"
#include "platform/walking.h"
#include "ride_world.h"

namespace bg {
namespace {

using test::RideWorld;

std::string ButtonEntry(const std::string& name, const std::string& input, int slot) {
  return R"({"name": ")" + name + R"(", "components": [
      {"type": "RectTransform", "sizeDelta": [80, 80], "anchoredPosition": [)" +
         std::to_string(-300 + 100 * slot) + R"(, -200]},
      {"type": "Image"}, {"type": "VirtualButton", "inputName": ")" +
         input + "\"}]}";
}

std::string Zone(const std::string& name, float z, const std::string& fields) {
  return R"({"name": ")" + name + R"(", "position": [0, 1, )" + std::to_string(z) + R"(],
    "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4]},
      {"type": "HintManagement", "changeMessageButton": "Submit", )" +
         fields + "}]}";
}

// The head marker's chain of objects below the walking character, the marker hidden.
std::string MarkChain() {
  std::string chain = R"({"name": "mark", "active": false})";
  for (const char* part :
       {"Head_end", "Head", "Neck", "Spine2", "Spine1", "Spine", "Hips", "skeleton"}) {
    chain = std::string(R"({"name": ")") + part + R"(", "children": [)" + chain + "]}";
  }
  return chain;
}

// A ground, the walking character (it never flies: its fly input is another name, so that fly
// presses only count), two hint zones along +z, the touch buttons and the tutorial.
std::string TutorialScene() {
  return R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [
    {"type": "BoxCollider", "size": [200, 1, 200]}]},
  {"name": "Walker", "tag": "Player", "layer": 9, "components": [
    {"type": "RigidBody", "isKinematic": true, "useGravity": false},
    {"type": "CapsuleCollider"}, {"type": "WalkingCharacter", "flyButton": "NoFly"}],
   "children": [)" +
         MarkChain() + "]},\n" +
         Zone("ZoneA", 10, R"("message": "Pedal with the arrows", "message2": "Hold to sprint")") +
         ",\n" + Zone("ZoneB", 20, R"("message": "Hop with Space")") + R"(,
  {"name": "Controls", "components": [{"type": "Canvas"}], "children": [)" +
         ButtonEntry("SubmitButton", "Submit", 0) + ", " + ButtonEntry("FlyButton", "Fly", 1) +
         R"(]},
  {"name": "Commands", "active": false},
  {"name": "Game", "tag": "GameController", "components": [
    {"type": "ControlsTutorial", "commands": "Commands"}]}]})";
}

struct TutorialTest : ::testing::Test {
  RideWorld world;

  void Start() {
    world.engine.time().setFixedDeltaTime(0.02f);
    world.StartRide(TutorialScene());
    Step();
  }
  // One frame with exactly one physics step.
  void Step() { world.FrameOf(0.02f); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i)
      Step();
  }
  void WalkTo(float z) {
    world.Find("Walker").setPosition({0, 0, z});
    Steps(3);
  }
  // A script's click: the pointer goes down in one frame and up when the next one begins.
  void Click(const std::string& button, float frameSeconds = 0.02f) {
    world.input.BeginFrame();
    ASSERT_TRUE(world.Click(button));
    world.engine.Tick(frameSeconds);
  }
  void Press(const std::string& button) {
    Click(button);
    Step();
  }
  ControlsTutorial& tutorial() const {
    return *world.engine.scene().FindObjectOfType<ControlsTutorial>();
  }
  WalkingCharacter& walker() const {
    return *world.Find("Walker").GetComponent<WalkingCharacter>();
  }
  bool Alive(const std::string& name) const { return world.CountAlive(name) == 1; }
  bool MarkShown() const {
    return world.Find("Walker").Find(ControlsTutorial::kHeadMarkPath)->activeSelf();
  }
};

// Enter shows the message, the named button switches to the second one, leaving fades it out
// and removes the zone, so walking through it again says nothing; the next zone takes over.
TEST_F(TutorialTest, HintZonesShowTheirMessageOnceInEnterAndLeaveOrder) {
  Start();
  EXPECT_FALSE(tutorial().showMessage);
  WalkTo(10);
  EXPECT_TRUE(tutorial().showMessage);
  EXPECT_EQ(tutorial().currentMessage, "Pedal with the arrows");
  Press("SubmitButton");
  EXPECT_EQ(tutorial().currentMessage, "Hold to sprint");

  WalkTo(0);
  EXPECT_FALSE(tutorial().showMessage);
  EXPECT_EQ(tutorial().currentMessage, "Hold to sprint") << "the text stays while it fades";
  EXPECT_FALSE(Alive("ZoneA"));
  WalkTo(10);
  EXPECT_FALSE(tutorial().showMessage);

  WalkTo(20);
  EXPECT_TRUE(tutorial().showMessage);
  EXPECT_EQ(tutorial().currentMessage, "Hop with Space");
  EXPECT_TRUE(world.engine.scene().FindByName("ZoneB")->GetComponent<HintManagement>());
  Press("SubmitButton");
  EXPECT_EQ(tutorial().currentMessage, "Hop with Space") << "no second message";
}

// The switch is seen only by a physics step: a press whose frames run no step is lost.
TEST_F(TutorialTest, SecondMessageNeedsAPhysicsStepWhileTheButtonIsDown) {
  Start();
  WalkTo(10);
  Click("SubmitButton", 0.004f);
  for (int i = 0; i < 2; ++i)
    world.FrameOf(0.004f);
  EXPECT_EQ(tutorial().currentMessage, "Pedal with the arrows");
  Steps(2);
  EXPECT_EQ(tutorial().currentMessage, "Pedal with the arrows");
}

// Each pass of the interface fades by half the frame time, so two passes a frame fade in one
// second; alpha passes its bound by at most one step and the label is drawn clamped.
TEST_F(TutorialTest, LabelFadesInAndOutByEveryInterfacePass) {
  Start();
  WalkTo(10);
  const float step = 0.02f * ControlsTutorial::kFadePerSecond;
  float highest = 0;
  for (int i = 0; i < 60; ++i) {
    Step();
    highest = std::max(highest, tutorial().labelAlpha());
  }
  EXPECT_GT(highest, 1);
  EXPECT_LE(highest, 1 + step + 1e-6f);
  ASSERT_EQ(world.ui.labelCount(), 1u);
  EXPECT_EQ(world.ui.label(0).text, "Pedal with the arrows");
  EXPECT_EQ(world.ui.label(0).style.normalTextColor.a, 1);
  EXPECT_EQ(world.ui.label(0).style.fontSize, 36);

  WalkTo(0);
  const float fading = tutorial().labelAlpha();
  Step();
  EXPECT_NEAR(tutorial().labelAlpha(), fading - 2 * step, 1e-5f);
  float lowest = 1;
  for (int i = 0; i < 60; ++i) {
    Step();
    lowest = std::min(lowest, tutorial().labelAlpha());
  }
  EXPECT_LE(lowest, 0);
  EXPECT_GE(lowest, -step - 1e-6f);
  EXPECT_EQ(world.ui.label(0).style.normalTextColor.a, 0);
}

// A message names keys by control ("{hop}"); the label shows the keys in force, also after the
// player moves one, while the message itself stays as the hint zone gave it; it is not drawn
// over a panel that takes the input.
TEST_F(TutorialTest, TheLabelNamesTheKeysInForce) {
  Start();
  tutorial().SetMessage("Hop with {hop}, walk with {move}");
  tutorial().SetShowMsg(true);
  Step();
  ASSERT_EQ(world.ui.labelCount(), 1u);
  EXPECT_EQ(world.ui.label(0).text, "Hop with Space, walk with WASD");
  world.input.SetKeysOf(Control::Hop, {Key::H, Key::Unknown});
  world.input.SetKeysOf(Control::Pedal, {Key::Up, Key::Unknown});
  Step();
  EXPECT_EQ(world.ui.label(0).text, "Hop with H, walk with Up, A, S, D");
  EXPECT_EQ(tutorial().currentMessage, "Hop with {hop}, walk with {move}");

  const int owner = 0;  // a panel that takes the input: the hint is not drawn over it
  world.input.OpenModal(&owner, &world.Find("Walker"));
  Step();
  EXPECT_EQ(world.ui.labelCount(), 0u);
  world.input.CloseModal(&owner);
  Step();
  EXPECT_EQ(world.ui.labelCount(), 1u);
}

TEST_F(TutorialTest, CommandsPanelFollowsSubmit) {
  Start();
  EXPECT_FALSE(world.Active("Commands"));
  Vec2 at;
  ASSERT_TRUE(world.ui.ElementCenter("SubmitButton", at));
  ASSERT_TRUE(world.ui.PointerDown(7, at));
  Steps(2);
  EXPECT_TRUE(world.Active("Commands"));
  world.ui.PointerUp(7, at);
  Steps(2);
  EXPECT_FALSE(world.Active("Commands"));
}

// Six presses in the air do not show the marker, the seventh does; a press on the ground starts
// the count again.
TEST_F(TutorialTest, SeventhFlyPressInTheAirShowsTheHeadMarker) {
  Start();
  auto airborne = [&] {
    world.Find("Walker").setPosition({0, 30, 40});
    Step();
    ASSERT_FALSE(walker().IsGrounded());
  };
  airborne();
  for (int i = 0; i < 6; ++i)
    Press("FlyButton");
  EXPECT_FALSE(MarkShown());

  world.Find("Walker").setPosition({0, 0, 40});
  Steps(5);
  ASSERT_TRUE(walker().IsGrounded());
  Press("FlyButton");
  airborne();
  for (int i = 0; i < 6; ++i)
    Press("FlyButton");
  EXPECT_FALSE(MarkShown()) << "the press on the ground reset the count";
  Press("FlyButton");
  EXPECT_TRUE(MarkShown());

  world.Find("Walker").setPosition({0, 0, 40});
  Steps(5);
  Press("FlyButton");
  EXPECT_TRUE(MarkShown()) << "nothing hides it again";
}

// Without the on-screen controls (a keyboard or a gamepad) keys hold what only touch buttons did:
// H (or the pad's Y, which presses C) the help panel and a hint's second message, F (or the
// right shoulder) the fly presses that show the head marker.
TEST_F(TutorialTest, KeysReachTheHelpTheSecondMessageAndTheMarkerWithoutTouchControls) {
  std::string scene = TutorialScene();
  const std::size_t from = scene.find(R"({"name": "Controls")");
  const std::size_t to = scene.find(R"({"name": "Commands")");
  scene.replace(from, to - from, R"({"name": "KeyControls", "components": [
    {"type": "KeyButton", "inputName": "Submit", "keys": ["H", "C"]},
    {"type": "KeyButton", "inputName": "Fly", "keys": ["F"]}]},
  )");
  world.engine.time().setFixedDeltaTime(0.02f);
  world.StartRide(scene);
  Step();
  WalkTo(10);
  world.input.SetKey(Key::C, true);  // the pad's Y
  Steps(2);
  EXPECT_TRUE(world.Active("Commands"));
  EXPECT_EQ(tutorial().currentMessage, "Hold to sprint");
  world.input.SetKey(Key::C, false);
  Steps(2);
  EXPECT_FALSE(world.Active("Commands"));

  world.Find("Walker").setPosition({0, 30, 40});
  Step();
  ASSERT_FALSE(walker().IsGrounded());
  for (int i = 0; i < 7; ++i) {
    world.input.SetKey(Key::F, true);
    Step();
    world.input.SetKey(Key::F, false);
    Steps(2);
  }
  EXPECT_TRUE(MarkShown());
}

// The hint names the player's controls as the player holds them: the keys bound now, the pad or
// the on-screen buttons; names with no word stay as written. The label takes the place of the
// interface element it is given.
TEST_F(TutorialTest, HintsNameTheControlsOfTheInputModeInUse) {
  std::string scene = TutorialScene();
  const std::string pedal = "Pedal with the arrows";
  scene.replace(scene.find(pedal), pedal.size(), "Pedal with {pedal}. {hop} hops, {nothing} stays");
  const std::string tutorialEntry = R"({"type": "ControlsTutorial", "commands": "Commands"})";
  scene.replace(scene.find(tutorialEntry), tutorialEntry.size(),
                R"({"type": "ControlsTutorial", "commands": "Commands", "labelArea": "Area/Hint"},
    {"type": "ControlNames", "words": [
      {"name": "pedal", "keyboard": "{pedal+}", "gamepad": "the left stick up",
       "touch": "the Pedal button"},
      {"name": "hop", "keyboard": "{hop}", "gamepad": "A", "touch": "the Hop button"}]})");
  scene.replace(scene.rfind("]}"), 2, R"(,
  {"name": "Area", "components": [{"type": "Canvas", "sortOrder": 2}], "children": [{"name": "Hint",
    "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
      "pivot": [0.5, 1], "sizeDelta": [-200, 80], "anchoredPosition": [0, -60]}]}]}]})");
  world.engine.time().setFixedDeltaTime(0.02f);
  world.StartRide(scene);
  Step();
  WalkTo(10);
  auto shown = [&] {
    Step();
    return world.ui.labelCount() == 1 ? world.ui.label(0).text : std::string("(no label)");
  };
  EXPECT_EQ(shown(), "Pedal with W or Up. Space hops, {nothing} stays");
  world.input.SetKeysOf(Control::Pedal, {Key::I, Key::Unknown});
  EXPECT_EQ(shown(), "Pedal with I. Space hops, {nothing} stays");
  world.input.UseMode(InputMode::Gamepad);
  EXPECT_EQ(shown(), "Pedal with the left stick up. A hops, {nothing} stays");
  world.input.UseMode(InputMode::Touch);
  EXPECT_EQ(shown(), "Pedal with the Pedal button. The Hop button hops, {nothing} stays")
      << "capital at the start of a sentence";
  EXPECT_EQ(tutorial().currentMessage, "Pedal with {pedal}. {hop} hops, {nothing} stays");
  EXPECT_EQ(world.ui.label(0).rect, (Rect{100, 60, 600, 80})) << "the area's place on screen";
  EXPECT_EQ(world.ui.label(0).style.sortOrder, 2) << "the area's layer: what covers it covers it";
}

// (screen width - label width) / 2 in integers, truncated toward zero.
TEST(TutorialLabel, IsCentredAtTheTopEvenOnANarrowScreen) {
  const struct {
    int screen;
    float x;
  } cases[] = {{1280, 365}, {551, 0}, {549, 0}, {400, -75}};
  for (const auto& c : cases) {
    RideWorld world;
    world.ui.SetScreenSize(c.screen, 600);
    world.StartRide(R"({"objects": [{"name": "Game", "tag": "GameController",
      "components": [{"type": "ControlsTutorial"}]}]})");
    const ControlsTutorial& t = *world.engine.scene().FindObjectOfType<ControlsTutorial>();
    world.Frame();
    ASSERT_EQ(world.ui.labelCount(), 1u);
    EXPECT_EQ(world.ui.label(0).rect, (Rect{c.x, 0, 550, 100})) << c.screen;
    EXPECT_EQ(t.labelAlpha(), 0);
  }
}

}  // namespace
}  // namespace bg
