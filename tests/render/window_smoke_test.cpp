// A real SDL window with a GL 3.3 context. CTest runs these under Xvfb (window_smoke.sh, which
// sets BG_REQUIRE_WINDOW so that a window that cannot open fails); elsewhere they run only when
// a display is there.
#include <cstdlib>
#include <vector>

#include "engine/input/app_event_sink.h"
#include "engine/input/input_state.h"
#include "engine/input/pointer_sink.h"
#include "engine/input/sdl_event_pump.h"
#include "render_fixture.h"

namespace bg::test {
namespace {

// One call on the sink: kind is 'd' for down, 'm' for move or 'u' for up, and at is the position
// exactly as the pump passed it.
struct RecordedPointer {
  char kind;
  int id;
  Vec2 at;
};

class PointerLog : public PointerSink {
 public:
  void PointerDown(int id, Vec2 at) override { events.push_back({'d', id, at}); }
  void PointerMove(int id, Vec2 at) override { events.push_back({'m', id, at}); }
  void PointerUp(int id, Vec2 at) override { events.push_back({'u', id, at}); }
  std::vector<RecordedPointer> events;
};

class QuitFlag : public AppEventSink {
 public:
  void QuitRequested() override { quit = true; }
  void KeyPressed(Key) override {}
  bool quit = false;
};

// Queues the event with SDL; nothing sees it until the next Pump.
void PushKey(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  SDL_PushEvent(&e);
}

void PushMouseButton(bool down, int x, int y) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

class WindowSmoke : public RenderFixture {
 protected:
  // The base set-up runs first, then its frontend is destroyed before the one with a window is
  // created, so the two never exist together.
  void SetUp() override {
    RenderFixture::SetUp();
    frontend_.reset();
    // With the variable set, neither skip below can be taken, and a window that fails to open
    // reaches the assertion with its error text.
    const bool required = std::getenv("BG_REQUIRE_WINDOW") != nullptr;
    if (!required && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
      GTEST_SKIP() << "no display";
    }
    FrontendOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.vsync = false;
    std::string error;
    frontend_ = Frontend::CreateWindow(options, error);
    if (!frontend_ && !required) GTEST_SKIP() << error;
    ASSERT_TRUE(frontend_) << error;
  }
};

TEST_F(WindowSmoke, RendersFramesAndTakesAScreenshot) {
  BuildKnownScene();
  InputState input;
  SdlEventPump pump(*frontend_, input);
  for (int frame = 0; frame < 3; ++frame) {
    // BeginFrame opens the input frame before Pump delivers events into it; the tick then advances
    // the scene that Render draws.
    input.BeginFrame();
    pump.Pump();
    engine_.Tick(1.0f / 60);
    frontend_->Render(engine_, *device_);
  }
  const Image image = Shoot("window.png");
  ASSERT_EQ(image.width, frontend_->pixelWidth());
  ASSERT_EQ(image.height, frontend_->pixelHeight());
  int x = 0, y = 0;
  ScreenOf({0, 0.5f, 0}, x, y);
  // The window's frame may have more pixels than the kWidth by kHeight view, so the position is
  // scaled: in a frame twice as wide, x = 100 reads column 200.
  const Rgb box = image.At(x * image.width / kWidth, y * image.height / kHeight);
  EXPECT_GT(box.r, box.g + 60) << "the red box is where the headless view has it";
}

// The pump reads the real window's events: keys reach the input, clicks the pointers in frame
// pixels, and the close button the program.
TEST_F(WindowSmoke, EventsReachInputPointersAndQuit) {
  InputState input;
  PointerLog pointers;
  QuitFlag app;
  SdlEventPump pump(*frontend_, input);
  pump.setPointerSink(&pointers);
  pump.setAppEvents(&app);
  input.BeginFrame();
  PushKey(SDL_SCANCODE_SPACE, true);
  PushMouseButton(true, 10, 20);
  // Released two points away from the press, yet exactly two events are expected: no move is made
  // up in between.
  PushMouseButton(false, 12, 22);
  pump.Pump();
  EXPECT_TRUE(input.GetKeyDown(Key::Space));
  ASSERT_EQ(pointers.events.size(), 2u);
  EXPECT_EQ(pointers.events[0].kind, 'd');
  EXPECT_EQ(pointers.events[0].id, PointerSink::kMousePointer);
  EXPECT_EQ(pointers.events[1].kind, 'u');
  const Vec2 scale = frontend_->PointToPixels({1, 1});
  // SDL gives positions in window points, the sink gets frame pixels: at two pixels per point, 10
  // arrives as 20.
  EXPECT_FLOAT_EQ(pointers.events[0].at.x, 10 * scale.x);
  frontend_->overlay().setVisible(true);
  frontend_->Render(engine_, *device_);  // with the overlay drawn
  EXPECT_FALSE(app.quit);

  // The flag was still false after the first Pump, so only the event queued here can set it.
  input.BeginFrame();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  pump.Pump();
  EXPECT_TRUE(app.quit) << "the close button asks to quit";
}

}  // namespace
}  // namespace bg::test
