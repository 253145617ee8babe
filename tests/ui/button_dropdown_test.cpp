/*
 * Checks how buttons and dropdowns turn pointer events and scripted calls by name into clicks and
 * picks. A click or pick goes out two ways: through calls listed as scene data, which find an
 * operation by its registered name on a target object, and through a callback set in code. The
 * fixture gives both ways something to record into, a Counter component for the first and its own
 * counters and change list for the second, and the tests compare those records with the widgets'
 * state.
 */
#include <gtest/gtest.h>

#include "engine/input/pointer_sink.h"
#include "ui_fixture.h"

namespace bg::test {
namespace {

// A game component with operations that scene data binds to buttons and dropdowns.
class Counter : public Component {
 public:
  int total = 0;
  // Keeps the order of the calls, which the total cannot show: 5 then 2 and 2 then 5 both add up
  // to 7.
  std::vector<int> arguments;
  void Add(int n) {
    total += n;
    arguments.push_back(n);
  }
};

// Samples the button's held state in each frame, as a game component polling it would.
class HeldProbe : public Component {
 public:
  std::vector<bool> held;
  // Looks for the Button on its own object, so the probe has to be added to the button's object.
  void OnFrame() override { held.push_back(GetComponent<Button>()->pressed()); }
};

class ButtonDropdownTest : public UiFixture {
 protected:
  ButtonDropdownTest() {
    // GoogleTest builds a new fixture for each test, so this registration is repeated under the
    // same name within one run.
    UiActions::Register<Counter>("Counter.Add", [](Counter& c, int n) { c.Add(n); });
    counterObject = engine.scene().CreateObject("GameFlow");
    counter = counterObject->AddComponent<Counter>();

    Object* playObject = AddRect("PlayButton", {200, 300}, {100, 50});  // x 150..250
    playObject->AddComponent<Image>();
    play = playObject->AddComponent<Button>();
    // The second call leaves out the component's name, and both forms reach the same operation.
    // The different arguments tell the two calls apart.
    play->clickCalls = {{counterObject, "Counter.Add", 5}, {counterObject, "Add", 2}};
    play->onClick = [this] { ++codeClicks; };
    ui.SetClickSound([this] { ++clickSounds; });
  }
  // Open rows are 30 high and hang below the box: row 0 covers y 255..285, row 1 covers 225..255.
  // Not part of the constructor, so tests of the button alone have no second widget on the canvas.
  Dropdown* AddSoundDropdown() {
    Object* o = AddRect("SoundDropdown", {400, 300}, {160, 30});  // y 285..315 (rows below)
    o->AddComponent<Image>();
    auto* d = o->AddComponent<Dropdown>();
    d->options = {"On", "Off", "Auto"};
    d->valueChangedCalls = {{counterObject, "Counter.Add", 0}};
    d->onValueChanged = [this](int v) { changes.push_back(v); };
    return d;
  }
  // No frame runs between the down and the up: clicks and picks by pointer are complete when the
  // up returns.
  void Tap(Vec2 px, int pointer = 0) {
    ui.PointerDown(pointer, px);
    ui.PointerUp(pointer, px);
  }

  Object* counterObject = nullptr;
  Counter* counter = nullptr;
  Button* play = nullptr;
  int codeClicks = 0, clickSounds = 0;
  std::vector<int> changes;
};

TEST_F(ButtonDropdownTest, AClickNeedsTheUpOverTheSameButton) {
  const struct {
    const char* path;
    std::vector<Vec2> moves;  // canvas units, after the down at the button's centre
    int clicks;
  } cases[] = {
      {"still", {}, 1},
      {"wobble inside", {{240, 320}}, 1},
      {"moved off", {{400, 300}}, 0},
      {"off and back", {{400, 300}, {210, 300}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    codeClicks = 0;
    ui.PointerDown(0, Px(200, 300));
    EXPECT_TRUE(play->pressed());
    Vec2 last = Px(200, 300);
    // Only the place of the up decides: (400, 300) lies outside the button's x 150..250, yet a
    // pointer that returns to 210 still clicks.
    for (Vec2 m : c.moves)
      ui.PointerMove(0, last = Px(m.x, m.y));
    ui.PointerUp(0, last);
    EXPECT_FALSE(play->pressed());
    EXPECT_EQ(codeClicks, c.clicks);
  }
}

TEST_F(ButtonDropdownTest, AClickRunsSceneDataCallsThenCodeWithTheSound) {
  Tap(Px(200, 300));
  EXPECT_EQ(counter->arguments, (std::vector<int>{5, 2}));
  EXPECT_EQ(codeClicks, 1);
  EXPECT_EQ(clickSounds, 1);

  // The count stays at 1 below: a button that is not interactable ignores the tap.
  play->interactable = false;
  Tap(Px(200, 300));
  EXPECT_EQ(codeClicks, 1);
}

TEST_F(ButtonDropdownTest, ReplacingTheClickDropsSceneDataCalls) {
  int replaced = 0;
  // Replaces the code callback as well as the scene-data calls, so neither codeClicks nor the
  // counter moves.
  play->ReplaceClick([&] { ++replaced; });
  Tap(Px(200, 300));
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(codeClicks, 0);
  EXPECT_EQ(counter->total, 0);
}

TEST_F(ButtonDropdownTest, BrokenBindingsAreNamedAndSkipped) {
  // Put at the front for two reasons: the error names the entry by its index, here 0, and the good
  // calls come after it, so they run only if a broken entry does not end the list.
  play->clickCalls.insert(play->clickCalls.begin(), UiCall{counterObject, "Counter.Nope", 1});
  std::string error;
  EXPECT_FALSE(ui.CheckBindings(error));
  EXPECT_EQ(error,
            "Button on 'Canvas/PlayButton': onClick[0]: no component on 'GameFlow' has the "
            "operation 'Counter.Nope'");

  play->clickCalls[0] = UiCall{nullptr, "Counter.Add", 1};
  EXPECT_FALSE(ui.CheckBindings(error));
  EXPECT_NE(error.find("has no target"), std::string::npos) << error;

  Tap(Px(200, 300));  // the good calls still run
  EXPECT_EQ(counter->arguments, (std::vector<int>{5, 2}));
  play->clickCalls.erase(play->clickCalls.begin());
  // With the broken entry gone the check passes, so the short name "Add" counts as a valid binding
  // too.
  EXPECT_TRUE(ui.CheckBindings(error));
}

TEST_F(ButtonDropdownTest, ScriptedClickHoldsForOneFrame) {
  auto* probe = play->object().AddComponent<HeldProbe>();
  std::string error;
  ASSERT_TRUE(ui.Click("PlayButton", error));
  // The scripted press is still down through this frame; the next one releases it before the probe
  // samples, hence one true and then one false.
  engine.Tick(1 / 60.f);
  EXPECT_EQ(codeClicks, 0);
  Frame();
  EXPECT_EQ(codeClicks, 1);
  EXPECT_EQ(probe->held, (std::vector<bool>{true, false}));

  EXPECT_FALSE(ui.Click("NoSuchButton", error));
  EXPECT_EQ(error, "no active interface element named 'NoSuchButton'");
}

TEST_F(ButtonDropdownTest, ChoosingAnOptionFiresValueChangedOnceWithTheNewValue) {
  Dropdown* d = AddSoundDropdown();
  std::string error;
  ASSERT_TRUE(ui.Choose("SoundDropdown", 2, error)) << error;
  EXPECT_EQ(d->value, 2);
  EXPECT_FALSE(d->expanded());
  EXPECT_EQ(changes, (std::vector<int>{2}));
  EXPECT_EQ(counter->arguments, (std::vector<int>{2}));  // scene-data calls get the new value

  ASSERT_TRUE(ui.Choose("SoundDropdown", 2, error));  // same value: no event
  EXPECT_EQ(changes.size(), 1u);

  // Options count from 0, so with three of them 2 is the last valid choice. A refused choice
  // leaves the value as it was.
  EXPECT_FALSE(ui.Choose("SoundDropdown", 3, error));
  EXPECT_EQ(error, "dropdown 'SoundDropdown' has 3 options; option 3 does not exist");
  // The name exists but belongs to a button: Choose looks for dropdowns only.
  EXPECT_FALSE(ui.Choose("PlayButton", 0, error));
  EXPECT_EQ(error, "no active dropdown named 'PlayButton'");
  EXPECT_EQ(d->value, 2);
}

TEST_F(ButtonDropdownTest, AnOpenListIsOnTopOfWhatLiesBelowIt) {
  Dropdown* d = AddSoundDropdown();
  // Added after the dropdown and right under row 1, so one tap at (400, 240) shows which of the
  // two gets the pointer. The empty log afterwards proves the list took both the down and the up.
  AddTarget("Below", {400, 240}, {160, 30});  // where the list's second row opens (y 225..255)
  Tap(Px(400, 300));
  ASSERT_TRUE(d->expanded());
  Tap(Px(400, 240));
  EXPECT_EQ(d->value, 1);
  EXPECT_TRUE(log.lines.empty());

  Tap(Px(400, 300));  // open, then tap beside the list: it only closes
  Tap(Px(700, 500));
  EXPECT_FALSE(d->expanded());
  EXPECT_EQ(d->value, 1);

  Tap(Px(400, 240));  // closed: the element below gets the tap
  EXPECT_EQ(log.lines, (std::vector<std::string>{"down:Below#0", "up:Below#0"}));
  EXPECT_EQ(changes, (std::vector<int>{1}));
}

// The window's mouse, a finger, the last finger slot and a script's pointer all press, click and
// pick alike: no id is a "no pointer" marker.
TEST_F(ButtonDropdownTest, EveryPointerIdClicksAndPicks) {
  Dropdown* d = AddSoundDropdown();
  const int pointers[] = {PointerSink::kMousePointer, 0, UiSystem::kMaxPointers - 1,
                          UiSystem::kScriptClickPointer};
  int expectedClicks = 0;
  for (int pointer : pointers) {
    SCOPED_TRACE(pointer);
    EXPECT_TRUE(ui.PointerDown(pointer, Px(200, 300)));
    EXPECT_TRUE(play->pressed());
    ui.PointerUp(pointer, Px(200, 300));
    EXPECT_FALSE(play->pressed());
    EXPECT_EQ(codeClicks, ++expectedClicks);

    // Picks an option other than the current one, going 1, 2, 1, 2 over the four pointers; picking
    // the current value again would pass even if the tap did nothing.
    const int option = d->value == 1 ? 2 : 1;
    Tap(Px(400, 300), pointer);
    ASSERT_TRUE(d->expanded());
    // The row's place comes from the dropdown's own layout and is already in pixels, so it does
    // not go through Px.
    Tap(DropdownRowRect(*d, option, {800, 600}).center(), pointer);
    EXPECT_EQ(d->value, option);
    EXPECT_FALSE(ui.IsPointerDown(pointer));
  }
}

}  // namespace
}  // namespace bg::test
