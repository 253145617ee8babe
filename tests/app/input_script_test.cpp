#include "app/input_script.h"

#include <gtest/gtest.h>

namespace bg {
namespace {

// An interface with two elements and a log of what reached it.
class FakeUi : public ScriptTarget {
 public:
  std::vector<std::string> log;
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
  bool Choose(const std::string& name, int option, std::string& error) override {
    if (name != "SoundDropdown" || option > 2) {
      error = "no option " + std::to_string(option) + " on " + name;
      return false;
    }
    log.push_back("choose " + std::to_string(option));
    return true;
  }

 private:
  void Note(const char* what, int id, Vec2 p) {
    log.push_back(std::string(what) + " " + std::to_string(id) + " " +
                  std::to_string(static_cast<int>(p.x)) + "," +
                  std::to_string(static_cast<int>(p.y)));
  }
};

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
  int upDownFrame = -1, upReleasedFrame = -1;
  for (int frame = 1; frame <= 70; ++frame) {
    t += 1.0 / 60;
    input.BeginFrame();
    ASSERT_TRUE(script.Apply(t, input, &ui, error)) << error;
    if (frame == 1) {
      EXPECT_EQ(input.GetAxisRaw("Mouse X"), 3);
    }
    if (frame == 2) {
      EXPECT_EQ(input.GetAxisRaw("Mouse X"), 0) << "mouse deltas last one frame";
    }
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
  for (double t : {0.0, 0.1, 0.2, 0.25, 0.3})
    ASSERT_TRUE(script.Apply(t, input, &ui, error)) << error;
  std::vector<std::string> expected = {"down 0 100,600", "down 1 10,20",     "move 1 15,20",
                                       "up 0 100,600",   "down 1000 50,650", "up 1000 50,650",
                                       "choose 2"};
  EXPECT_EQ(ui.log, expected);
}

TEST(InputScript, BadScriptsAreRefusedNamingTheEvent) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"{", "s.json: not valid JSON"},
      {R"({"t": 1})", "expected a JSON array"},
      {R"([{"key": "Up", "down": true}])", "event 0: \"t\" must be a number"},
      {R"([{"t": 0, "key": "Up", "down": true}, {"t": 1, "key": "Hyper", "down": true}])",
       "event 1: unknown key \"Hyper\""},
      {R"([{"t": 0, "jump": true}])", "event 0: unknown event"},
      {R"([{"t": 0, "pointer": "wiggle"}])", "\"pointer\" must be"},
      {R"([{"t": 0, "pointer": "down", "id": 0}])", "needs \"at\""},
      {R"([{"t": 0, "mouse": [1]}])", "\"mouse\" must be [dx, dy]"},
      {R"([{"t": 0, "choose": "X"}])", "\"option\" must be"},
  };
  for (const Case& c : cases) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.Parse(c.text, "s.json", error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST(InputScript, UnknownElementsStopTheRunWhenDue) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {R"([{"t": 0.5, "click": "Nowhere"}])",
       "event 0 (t = 0.5): no active interface element named \"Nowhere\""},
      {R"([{"t": 0, "pointer": "up", "id": 4}])", "pointer 4 is not down"},
      {R"([{"t": 0, "choose": "SoundDropdown", "option": 9}])", "no option 9 on SoundDropdown"},
  };
  for (const Case& c : cases) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(c.text, "s.json", error)) << error;
    InputState input;
    FakeUi ui;
    EXPECT_FALSE(script.Apply(1.0, input, &ui, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace bg
