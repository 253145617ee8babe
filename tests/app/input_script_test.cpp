/*
 * Parses short JSON scripts with InputScript and plays them by calling Apply once per simulated
 * frame, with the time so far. Keys, mouse and gamepad events end up in an InputState, while
 * pointers, clicks and choices go to FakeUi, whose log the tests compare. Where the InputState is
 * read, BeginFrame comes before Apply, since it ends what lasted only for the previous frame.
 * Mistakes in the text fail in Parse; names and pointers that only the running interface can judge
 * fail in Apply.
 */
#include "app/input_script.h"

#include <gtest/gtest.h>

namespace bg {
namespace {

// An interface with two elements and a log of what reached it.
class FakeUi : public ScriptTarget {
 public:
  std::vector<std::string> log;
  // Knows two names at distinct points, so a logged position tells which element was hit. Any
  // other name returns false and leaves the output untouched, which is how a script gets to click
  // something that is not there.
  bool ElementCenter(const std::string& name, Vec2& at) override {
    if (name == "Forward")
      at = {100, 600};
    else if (name == "Left")
      at = {50, 650};
    else
      return false;
    return true;
  }
  void PointerDown(int id, Vec2 p) override { Note("down", id, p); }
  void PointerMove(int id, Vec2 p) override { Note("move", id, p); }
  void PointerUp(int id, Vec2 p) override { Note("up", id, p); }
  // Accepts options up to 2 of one dropdown. A refusal logs nothing and writes its reason to
  // error, and the test of unknown elements expects that text to come back out of Apply.
  bool Choose(const std::string& name, int option, std::string& error) override {
    if (name != "SoundDropdown" || option > 2) {
      error = "no option " + std::to_string(option) + " on " + name;
      return false;
    }
    log.push_back("choose " + std::to_string(option));
    return true;
  }

 private:
  // Writes entries such as "down 0 100,600": kind, pointer id, position. The cast drops fractions,
  // so positions less than a unit apart can look the same in the log.
  void Note(const char* what, int id, Vec2 p) {
    log.push_back(std::string(what) + " " + std::to_string(id) + " " +
                  std::to_string(static_cast<int>(p.x)) + "," +
                  std::to_string(static_cast<int>(p.y)));
  }
};

// The mouse event stands second in the file but has the earlier time, and must arrive in frame 1
// without waiting for the key event at 0.5 written before it.
TEST(InputScript, AppliesEventsAtTheFirstFrameAtOrAfterTheirTime) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(R"([{"t": 0.5, "key": "Up", "down": true},
                               {"t": 0.0, "mouse": [3, -2]},
                               {"t": 1.0, "key": "Up", "down": false}])",
                           "s.json", error))
      << error;
  InputState input;
  FakeUi ui;
  double t = 0;
  // -1 stands for never seen. The loop runs ten frames past the last event, so a release that
  // comes late shows up as a wrong frame number and not just as missing.
  int upDownFrame = -1, upReleasedFrame = -1;
  for (int frame = 1; frame <= 70; ++frame) {
    // A running sum of 1/60 reaches 0.5 at frame 30 and 1.0 at frame 60 only up to rounding; the
    // events must land on those frames all the same.
    t += 1.0 / 60;
    // Has to come before Apply: afterwards it would wipe the mouse movement and key edges before
    // the checks could read them.
    input.BeginFrame();
    ASSERT_TRUE(script.Apply(t, input, &ui, error)) << error;
    if (frame == 1) {
      EXPECT_EQ(input.GetAxisRaw("Mouse X"), 3);
    }
    if (frame == 2) {
      EXPECT_EQ(input.GetAxisRaw("Mouse X"), 0) << "mouse deltas last one frame";
    }
    // Overwritten in each frame that reports the edge, so ending at 30 also proves that the edge
    // did not last into frame 31.
    if (input.GetKeyDown(Key::Up)) upDownFrame = frame;
    if (input.GetKeyUp(Key::Up)) upReleasedFrame = frame;
  }
  EXPECT_EQ(upDownFrame, 30);
  EXPECT_EQ(upReleasedFrame, 60);
  EXPECT_TRUE(script.finished());
}

TEST(InputScript, PointersAndClicksReachTheInterface) {
  InputScript script;
  std::string error;
  // Pointer 1 goes down at 10,20 and moves by 5,0, so it must be logged at 15,20. Pointer 0 goes
  // up without a position and uses the one where it went down.
  ASSERT_TRUE(script.Parse(R"([{"t": 0, "pointer": "down", "id": 0, "at": "Forward"},
                               {"t": 0, "pointer": "down", "id": 1, "at": [10, 20]},
                               {"t": 0.1, "pointer": "move", "id": 1, "by": [5, 0]},
                               {"t": 0.1, "pointer": "up", "id": 0},
                               {"t": 0.2, "click": "Left"},
                               {"t": 0.3, "choose": "SoundDropdown", "option": 2}])",
                           "s.json", error))
      << error;
  InputState input;
  FakeUi ui;
  // No event is due at 0.25. That call is there for the click of 0.2, which is pressed in one
  // Apply and released in the next, before the choice at 0.3.
  for (double t : {0.0, 0.1, 0.2, 0.25, 0.3})
    ASSERT_TRUE(script.Apply(t, input, &ui, error)) << error;
  // Clicks use a pointer id of their own, 1000, apart from the ids 0 and 1 that the script names.
  std::vector<std::string> expected = {"down 0 100,600", "down 1 10,20",     "move 1 15,20",
                                       "up 0 100,600",   "down 1000 50,650", "up 1000 50,650",
                                       "choose 2"};
  EXPECT_EQ(ui.log, expected);
}

// Without a window the script's pad sets the input state as the window's pump would: B is
// Return, the left stick's up is Vertical +1.
TEST(InputScript, PadEventsPressTheGamepad) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(R"([{"t": 0, "pad": "b", "down": true},
                               {"t": 0, "pad": "lefty", "value": -1},
                               {"t": 0.1, "pad": "b", "down": false},
                               {"t": 0.1, "pad": "leftx", "value": 0.5}])",
                           "s.json", error))
      << error;
  EXPECT_TRUE(script.usesGamepad());
  InputState input;
  FakeUi ui;
  input.BeginFrame();
  // The missing gamepad is found only when the event is applied, so the message gives its time as
  // well as its place in the file. After Parse, usesGamepad already tells a caller that one is
  // needed.
  EXPECT_FALSE(script.Apply(0, input, &ui, error)) << "no pad given";
  EXPECT_NE(error.find("s.json: /0 (t = 0): no gamepad to press"), std::string::npos) << error;

  // A second script is parsed so that this part does not depend on where the failed Apply left the
  // first.
  InputScript again;
  ASSERT_TRUE(again.Parse(R"([{"t": 0, "pad": "b", "down": true},
                              {"t": 0, "pad": "lefty", "value": -1},
                              {"t": 0.1, "pad": "b", "down": false},
                              {"t": 0.1, "pad": "leftx", "value": 0.5}])",
                          "s.json", error));
  // Built on the same input that the checks read, since button presses and axis values reach the
  // state through the pad. The script is handed its address, so it has to stay alive for the Apply
  // calls below.
  ScriptGamepad pad(input);
  again.setGamepad(&pad);
  input.BeginFrame();
  ASSERT_TRUE(again.Apply(0, input, &ui, error)) << error;
  EXPECT_TRUE(input.GetKeyDown(Key::Return));
  // The sign turns over: the script's lefty of -1 is up on the stick, which the game axis reports
  // as +1.
  EXPECT_EQ(input.GetAxisRaw("Vertical"), 1);
  input.BeginFrame();
  ASSERT_TRUE(again.Apply(0.1, input, &ui, error)) << error;
  EXPECT_TRUE(input.GetKeyUp(Key::Return));
  // 16384 is half of a signed 16-bit stick range. The expected value passes through StickValue
  // too, because a half-pushed stick does not have to read as 0.5.
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Horizontal"), StickValue(16384)) << "half way, dead zone off";
}

// As strict as scene files, and named the same way: the file and the JSON pointer of the value.
TEST(InputScript, BadScriptsAreRefusedNamingFileAndPointer) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Broken JSON is placed by byte, counted from 1: the bracket after the stray comma is byte 38.
  // Wrong content is placed by JSON pointer, counted from 0, so /1/key is the key of the second
  // event. In a pointer a slash inside a name is written ~1, and a newline is printed as \x0A.
  const Case cases[] = {
      {"[", "s.json: byte 2: not valid JSON"},
      {"{", "s.json: expected a JSON array of events"},
      {R"([{"t": 0, "key": "Up", "down": true},])", "s.json: byte 38: not valid JSON"},
      {R"({"t": 1})", "s.json: expected a JSON array of events"},
      {R"(3)", "s.json: expected a JSON array of events"},
      {R"([{"key": "Up", "down": true}])", "s.json: /0: missing \"t\""},
      {R"([{"t": "soon", "key": "Up", "down": true}])", "s.json: /0/t: expected a number"},
      {R"([{"t": -1, "key": "Up", "down": true}])", "s.json: /0/t: expected a number of seconds"},
      {R"([{"t": 1e400, "key": "Up", "down": true}])", "s.json: /0/t: number out of range"},
      {R"([{"t": 0, "key": "Up", "down": true}, {"t": 1, "key": "Hyper", "down": true}])",
       "s.json: /1/key: unknown key \"Hyper\""},
      {R"([{"t": 0, "jump": true}])", "s.json: /0: unknown event"},
      {R"([5])", "s.json: /0: expected an event object"},
      {R"([{"t": 0, "pointer": "wiggle"}])", "s.json: /0/pointer: expected \"down\""},
      {R"([{"t": 0, "pointer": "down", "id": 0}])", "s.json: /0: a pointer going down needs"},
      {R"([{"t": 0, "pointer": "down", "id": 1e10, "at": [1, 2]}])", "/0/id: expected an integer"},
      {R"([{"t": 0, "mouse": [1]}])", "s.json: /0/mouse: expected [dx, dy]"},
      {R"([{"t": 0, "choose": "X"}])", "s.json: /0/option: expected an option index"},
      // An empty name names no element (it once crashed the run).
      {R"([{"t": 0, "click": ""}])", "s.json: /0/click: expected an element name, got \"\""},
      {R"([{"t": 0, "choose": "", "option": 0}])", "s.json: /0/choose: expected a dropdown name"},
      {R"([{"t": 0, "pointer": "down", "at": ""}])",
       "s.json: /0/at: expected an element name, got \"\""},
      // Unknown and duplicate keys, and events of two kinds at once.
      {R"([{"t": 0, "key": "Up", "down": true, "dwon": false}])",
       "s.json: /0/dwon: unknown key (expected t, key, down)"},
      {R"([{"t": 0, "click": "A", "option": 1}])", "s.json: /0/option: unknown key"},
      {R"([{"t": 0, "key": "Up", "down": true, "t": 5}])", "s.json: /0/t: key given twice"},
      {R"([{"t": 0, "key": "Up", "down": true, "click": "A"}])",
       "s.json: /0/click: an event has one kind; this one is also \"key\""},
      {R"([{"t": 0, "mouse": [[[[1]]]]}])", "s.json: /0/mouse: nested too deeply"},
      {"[{\"t\": 0, \"click\": \"A\", \"a/b\\n\": 1}]", "s.json: /0/a~1b\\x0A: unknown key"},
      // Gamepad buttons go down and up, axes take a value in [-1, 1].
      {R"([{"t": 0, "pad": "turbo", "down": true}])",
       "s.json: /0/pad: unknown gamepad button or axis \"turbo\""},
      {R"([{"t": 0, "pad": "a"}])", "s.json: /0/down: expected true or false"},
      {R"([{"t": 0, "pad": "a", "value": 1}])", "s.json: /0/value: a button goes down or up"},
      {R"([{"t": 0, "pad": "leftx", "down": true}])", "s.json: /0/down: an axis takes a"},
      {R"([{"t": 0, "pad": "leftx", "value": 1.5}])", "s.json: /0/value: expected a number in"},
      {R"([{"t": 0, "pad": 3, "down": true}])", "s.json: /0/pad: expected a gamepad button"},
  };
  for (const Case& c : cases) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.Parse(c.text, "s.json", error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << "\n" << error;
    // Messages stay on one line even when the script's own text, such as a key with a newline in
    // it, is quoted in them.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    // A refused script keeps nothing, not even the good events before the bad one, as in the row
    // whose second event has the unknown key.
    EXPECT_TRUE(script.events().empty());
  }
}

// A click is down in one frame and up in the next, so clicks due in one frame go one per frame,
// in their order, and what comes after them in the file waits with them.
TEST(InputScript, ClicksDueInOneFrameGoOnePerFrameInTheirOrder) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::vector<std::string>> frames;  // what reached the interface, frame by frame
  };
  // All clicks share pointer 1000, so a release must come before the next press in the same frame.
  // In the last row, the second frame releases Left, presses Forward and then lets pointer 3
  // through; the click of 0.02 waits for the third frame, and the fourth holds only its release.
  const Case cases[] = {
      {"two elements",
       R"([{"t": 0, "click": "Forward"}, {"t": 0, "click": "Left"}])",
       {{"down 1000 100,600"}, {"up 1000 100,600", "down 1000 50,650"}, {"up 1000 50,650"}}},
      {"one element twice",
       R"([{"t": 0, "click": "Left"}, {"t": 0, "click": "Left"}])",
       {{"down 1000 50,650"}, {"up 1000 50,650", "down 1000 50,650"}, {"up 1000 50,650"}}},
      {"a pointer after two clicks waits with them",
       R"([{"t": 0, "click": "Left"}, {"t": 0, "click": "Forward"},
           {"t": 0, "pointer": "down", "id": 3, "at": [7, 8]}, {"t": 0.02, "click": "Left"}])",
       {{"down 1000 50,650"},
        {"up 1000 50,650", "down 1000 100,600", "down 3 7,8"},
        {"up 1000 100,600", "down 1000 50,650"},
        {"up 1000 50,650"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(c.text, "s.json", error)) << error;
    InputState input;
    FakeUi ui;
    for (std::size_t frame = 0; frame < c.frames.size(); ++frame) {
      ui.log.clear();
      // The step of 0.03 is longer than 0.02, so the last click of the third row is already due in
      // the second frame and is held back only by the click before it.
      ASSERT_TRUE(script.Apply(0.03 * static_cast<double>(frame), input, &ui, error)) << error;
      EXPECT_EQ(ui.log, c.frames[frame]) << "frame " << frame;
    }
    EXPECT_TRUE(script.finished());
  }
}

// Thousands of clicks in one frame all arrive, one per frame, and a run that ends before them
// can say how many were left.
TEST(InputScript, ThousandsOfClicksInOneFrameAllArrive) {
  const int kClicks = 4000;
  std::string text = "[";
  // Even clicks go to Forward and odd ones to Left, so a lost or swapped click shows up in the
  // log.
  for (int i = 0; i < kClicks; ++i)
    text +=
        std::string(i ? "," : "") + R"({"t": 1, "click": ")" + (i % 2 ? "Left" : "Forward") + "\"}";
  text += "]";
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(text, "s.json", error)) << error;
  InputState input;
  FakeUi ui;
  ASSERT_TRUE(script.Apply(1.0, input, &ui, error));
  // One click has been pressed and counts as applied although it is still down, which leaves 3999.
  // Asked about time 0.5, the count is 0, because nothing was due by then.
  EXPECT_EQ(script.DueButNotApplied(1.0), static_cast<std::size_t>(kClicks - 1));
  EXPECT_EQ(script.DueButNotApplied(0.5), 0u);
  int frames = 1;
  // The time stands still, so only the number of calls moves the queue on. The bound ends the loop
  // if the script never finishes, and the count below then fails instead of the test hanging.
  for (; !script.finished() && frames <= kClicks + 1; ++frames)
    ASSERT_TRUE(script.Apply(1.0, input, &ui, error));
  // 4000 presses take 4000 calls, and one more releases the last click; until then the script does
  // not count as finished.
  EXPECT_EQ(frames, kClicks + 1);
  // Each click leaves a press and a release. Asserting the total first keeps the index i + 1 below
  // within the log.
  ASSERT_EQ(ui.log.size(), static_cast<std::size_t>(2 * kClicks));
  for (std::size_t i = 0; i < ui.log.size(); i += 2) {
    // i / 2 is the number of the click, and its parity picks the element as it did when the text
    // was built.
    const std::string at = (i / 2) % 2 ? "50,650" : "100,600";
    ASSERT_EQ(ui.log[i], "down 1000 " + at) << i;
    ASSERT_EQ(ui.log[i + 1], "up 1000 " + at) << i;
  }
  EXPECT_EQ(script.DueButNotApplied(1.0), 0u);
}

TEST(InputScript, UnknownElementsStopTheRunWhenDue) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {R"([{"t": 0.5, "click": "Nowhere"}])",
       "s.json: /0 (t = 0.5): no active interface element named \"Nowhere\""},
      {R"([{"t": 0, "pointer": "up", "id": 4}])", "pointer 4 is not down"},
      {R"([{"t": 0, "choose": "SoundDropdown", "option": 9}])", "no option 9 on SoundDropdown"},
  };
  for (const Case& c : cases) {
    InputScript script;
    std::string error;
    // These scripts are well formed and must parse: whether an element exists, a pointer is down
    // or an option is offered is known only when the event is applied.
    ASSERT_TRUE(script.Parse(c.text, "s.json", error)) << error;
    InputState input;
    FakeUi ui;
    // Time 1.0 is past all the events, so a single call reaches the faulty one.
    EXPECT_FALSE(script.Apply(1.0, input, &ui, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace bg
