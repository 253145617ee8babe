// The event pump without a window: SDL's event queue runs on its own, so the test pushes real
// SDL events and pumps them as a frame would.
#include "engine/input/sdl_event_pump.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/input/app_event_sink.h"
#include "engine/input/event_window.h"
#include "engine/input/input_state.h"
#include "engine/input/pointer_sink.h"

namespace bg {
namespace {

// A window twice as dense in pixels as in points, 800 x 600 pixels.
class PlainWindow : public EventWindow {
 public:
  void SawEvent(const SDL_Event&) override { ++seen; }
  bool uiWantsMouse() const override { return uiHasMouse; }
  Vec2 PointToPixels(Vec2 p) const override { return {2 * p.x, 2 * p.y}; }
  Vec2 pixelSize() const override { return {800, 600}; }
  int seen = 0;
  bool uiHasMouse = false;
};

// One record for all three callbacks, with kind 'd', 'm' or 'u', so that a single vector keeps
// their order across kinds.
struct PointerEvent {
  char kind;
  int id;
  Vec2 at;
};

class Recorder : public PointerSink, public AppEventSink {
 public:
  void PointerDown(int id, Vec2 at) override { pointers.push_back({'d', id, at}); }
  void PointerMove(int id, Vec2 at) override { pointers.push_back({'m', id, at}); }
  void PointerUp(int id, Vec2 at) override { pointers.push_back({'u', id, at}); }
  void QuitRequested() override { ++quits; }
  void KeyPressed(Key key) override { keys.push_back(key); }
  std::vector<PointerEvent> pointers;
  std::vector<Key> keys;
  int quits = 0;
};

// Each test queues events with the static helpers, calls Frame() to pump them, then reads input_
// for the state and recorder_ for the callbacks. Nothing reaches either of them until Frame()
// runs.
class EventPump : public ::testing::Test {
 protected:
  void SetUp() override {
    pump_.setPointerSink(&recorder_);
    pump_.setAppEvents(&recorder_);
    // SDL's queue is shared by the whole process, so events left by an earlier test would
    // otherwise be pumped in this one.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // A new input frame begins before the pump, so the presses and releases read after Frame() are
  // those of the events just pumped.
  void Frame() {
    input_.BeginFrame();
    pump_.Pump();
  }
  // SDL copies the event, so a local will do. It returns 1 when queued, 0 when a filter dropped it
  // and a negative number on error.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // In the fixture this name hides the type bg::Key. Key::Space still resolves, since a name
  // before :: is looked up as a type or namespace, but the type on its own must be written
  // bg::Key.
  static void Key(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.scancode = code;
    Push(e);
  }
  static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // Motion and button events are different members of SDL's union, so the position must go into
    // the one that matches the type.
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    Push(e);
  }
  // SDL gives finger positions as fractions of the window, 0 to 1, unlike the mouse's points.
  static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    Push(e);
  }
  static void Window(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    Push(e);
  }

  // pump_ holds on to window_ and input_ from its construction, so it is declared after them:
  // members are built in this order and destroyed in reverse.
  PlainWindow window_;
  InputState input_;
  Recorder recorder_;
  SdlEventPump pump_{window_, input_};
};

TEST_F(EventPump, KeysReachTheInputAndKeyboardPressesTheProgram) {
  Key(SDL_SCANCODE_SPACE, true);
  Key(SDL_SCANCODE_F1, true);
  Key(SDL_SCANCODE_F1, true, true);  // auto-repeat: not another press
  Key(SDL_SCANCODE_CAPSLOCK, true);  // not a key of the game's
  Key(SDL_SCANCODE_W, true);         // pedal's: presses the game's Up
  Frame();
  EXPECT_TRUE(input_.GetKeyDown(Key::Space));
  EXPECT_TRUE(input_.GetKey(Key::F1));
  EXPECT_TRUE(input_.GetKey(Key::Up));
  EXPECT_FALSE(input_.GetKey(Key::W));
  // The physical key stays readable as W through this call, while GetKey only knows the Up it was
  // turned into.
  EXPECT_TRUE(input_.GetKeyboardKeyDownIn(nullptr, Key::W));
  EXPECT_EQ(recorder_.keys, (std::vector<bg::Key>{Key::Space, Key::F1, Key::Up}))
      << "the program sees the game keys pressed";
  EXPECT_EQ(window_.seen, 5) << "the window sees every event";

  Key(SDL_SCANCODE_SPACE, false);
  Frame();
  EXPECT_TRUE(input_.GetKeyUp(Key::Space));
  EXPECT_EQ(recorder_.keys.size(), 3u) << "releases are not presses";
}

TEST_F(EventPump, GamepadButtonsAreKeysButNotTheProgramsPresses) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_START;
  Push(e);
  // The same event is reused: caxis overlays cbutton in the union, so the type, axis and value are
  // all set again.
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // SDL's stick axes grow downwards, so the lowest value is fully up. It must come out as exactly
  // 1, with the sign turned and the uneven 16-bit range (-32768 to 32767) not overshooting.
  e.caxis.value = -32768;
  Push(e);
  Frame();
  EXPECT_TRUE(input_.GetKeyDown(Key::Escape));
  EXPECT_FLOAT_EQ(input_.GetAxisRaw("Vertical"), 1);
  EXPECT_TRUE(recorder_.keys.empty()) << "Start is the game's Escape, not the program's";
}

// Closing the window and SDL_QUIT are separate events, and each adds one request to the count.
TEST_F(EventPump, CloseAndQuitEventsAskTheProgramToEnd) {
  Window(SDL_WINDOWEVENT_CLOSE);
  Frame();
  EXPECT_EQ(recorder_.quits, 1);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  Frame();
  EXPECT_EQ(recorder_.quits, 2);
}

// A key let go while another window has the focus sends no release here, so the loss of focus
// itself has to end the hold. It shows as an ordinary release, with GetKeyUp true in that frame.
TEST_F(EventPump, LosingFocusReleasesHeldKeysAndSticks) {
  Key(SDL_SCANCODE_UP, true);
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  e.caxis.value = 32767;
  Push(e);
  Frame();
  // Proves the key was held first; without that, the checks below would say nothing about letting
  // go.
  ASSERT_TRUE(input_.GetKey(Key::Up));
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  Frame();
  EXPECT_FALSE(input_.GetKey(Key::Up));
  EXPECT_TRUE(input_.GetKeyUp(Key::Up));
  EXPECT_EQ(input_.GetAxisRaw("Horizontal"), 0);
}

TEST_F(EventPump, TheLeftButtonIsAPointerInPixelsAndRightDragsMoveTheMouseAxes) {
  Mouse(SDL_MOUSEMOTION, 5, 5);  // no button held: no pointer move
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  // Mouse() leaves motion.state at zero, so this move counts because of the press pumped before
  // it, not because of a button mask in the event.
  Mouse(SDL_MOUSEMOTION, 11, 21);
  Mouse(SDL_MOUSEBUTTONUP, 12, 22);
  Mouse(SDL_MOUSEBUTTONDOWN, 30, 30, SDL_TOUCH_MOUSEID);  // a finger's echo
  SDL_Event drag{};
  drag.type = SDL_MOUSEMOTION;
  drag.motion.state = SDL_BUTTON_RMASK;
  drag.motion.xrel = 10;
  drag.motion.yrel = -5;
  Push(drag);
  Frame();
  // Three remain of the five left-pointer events: the move before the press and the finger's echo
  // are dropped. The size is asserted because the lines below index the vector.
  ASSERT_EQ(recorder_.pointers.size(), 3u);
  EXPECT_EQ(recorder_.pointers[0].kind, 'd');
  EXPECT_EQ(recorder_.pointers[0].id, PointerSink::kMousePointer);
  EXPECT_FLOAT_EQ(recorder_.pointers[0].at.x, 20);
  EXPECT_FLOAT_EQ(recorder_.pointers[0].at.y, 40);
  EXPECT_EQ(recorder_.pointers[1].kind, 'm');
  EXPECT_EQ(recorder_.pointers[2].kind, 'u');
  EXPECT_FLOAT_EQ(input_.GetAxisRaw("Mouse X"), 10 * kMouseAxisPerPixel);
  EXPECT_FLOAT_EQ(input_.GetAxisRaw("Mouse Y"), 5 * kMouseAxisPerPixel) << "up is positive";

  // With the UI holding the mouse neither the press nor its release may come through, so the count
  // stays at 3.
  window_.uiHasMouse = true;  // over the colour picker
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
  Mouse(SDL_MOUSEBUTTONUP, 10, 20);
  Frame();
  EXPECT_EQ(recorder_.pointers.size(), 3u) << "the press belongs to ImGui";
}

// Finger 101 takes id 0 and 202 takes 1. Lifting 101 frees 0, which 303 then gets, while 202 keeps
// 1 for its later move.
TEST_F(EventPump, FingersGetTheLowestFreeIdAndFramePixels) {
  Finger(SDL_FINGERDOWN, 101, 0.5f, 0.5f);
  Finger(SDL_FINGERDOWN, 202, 0.25f, 0.75f);
  Finger(SDL_FINGERUP, 101, 0.5f, 0.5f);
  Finger(SDL_FINGERDOWN, 303, 0.1f, 0.1f);
  Finger(SDL_FINGERMOTION, 202, 0.3f, 0.75f);
  Finger(SDL_FINGERMOTION, 999, 0.3f, 0.3f);  // never landed: ignored
  Frame();
  const std::vector<std::pair<char, int>> expected = {
      {'d', 0}, {'d', 1}, {'u', 0}, {'d', 0}, {'m', 1}};
  ASSERT_EQ(recorder_.pointers.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(recorder_.pointers[i].kind, expected[i].first) << i;
    EXPECT_EQ(recorder_.pointers[i].id, expected[i].second) << i;
  }
  // Fractions are scaled by the pixel size: 0.25 * 800 = 200 and 0.75 * 600 = 450. The
  // point-to-pixel doubling used for the mouse plays no part.
  EXPECT_FLOAT_EQ(recorder_.pointers[1].at.x, 200);
  EXPECT_FLOAT_EQ(recorder_.pointers[1].at.y, 450);
}

// Hints name the controls of the device used last: a key or a mouse press, a pad's button or a
// stick pushed past its dead zone, a finger. A stick resting off centre changes nothing.
TEST_F(EventPump, TheInputModeFollowsTheDeviceUsedLast) {
  auto stick = [](Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = value;
    Push(e);
  };
  auto button = [] {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Push(e);
  };
  // The steps build on each other: each starts in the mode the last one left, so neighbouring rows
  // that differ show a real switch.
  const struct {
    const char* what;
    std::function<void()> event;
    InputMode mode;
  } steps[] = {
      {"a stick resting off centre", [&] { stick(1000); }, InputMode::Keyboard},
      {"a stick pushed", [&] { stick(30000); }, InputMode::Gamepad},
      {"a key", [] { Key(SDL_SCANCODE_W, true); }, InputMode::Keyboard},
      {"a pad button", button, InputMode::Gamepad},
      {"the mouse's button", [] { Mouse(SDL_MOUSEBUTTONDOWN, 5, 5); }, InputMode::Keyboard},
      {"a finger", [] { Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f); }, InputMode::Touch},
  };
  EXPECT_EQ(input_.mode(), InputMode::Keyboard) << "a desktop starts on the keyboard";
  for (const auto& step : steps) {
    step.event();
    Frame();
    EXPECT_EQ(input_.mode(), step.mode) << step.what;
  }
  input_.setTouchMode(true);
  EXPECT_EQ(input_.mode(), InputMode::Touch) << "touch mode starts on touch";
  // W is still down from the table above, so it is released first to make the next press a new
  // one.
  Key(SDL_SCANCODE_W, false);
  Key(SDL_SCANCODE_W, true);
  Frame();
  EXPECT_EQ(input_.mode(), InputMode::Keyboard);
  // The button is also still down from the table. The mode is Keyboard at this point, so the same
  // press that chose Keyboard before now visibly switches to Touch.
  Mouse(SDL_MOUSEBUTTONUP, 5, 5);
  Mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
  Frame();
  EXPECT_EQ(input_.mode(), InputMode::Touch) << "the mouse presses the on-screen controls there";
}

}  // namespace
}  // namespace bg
