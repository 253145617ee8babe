/*
 * Checks the table from keys to app actions, first by direct lookup and then through real SDL
 * events. The plain tests call ActionFor, which reads the table alone, and Resolve, which also
 * asks InputState whether the key is claimed. The fixture queues SDL key events, and each Frame
 * pumps them into the shared InputState and the frontend, returning false once the app should
 * quit.
 */
#include "app/key_bindings.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "app/window_controls.h"
#include "engine/input/input_state.h"
#include "engine/render/frontend.h"

namespace bg {
namespace {

TEST(KeyBindings, TheProgramsKeysAreF1F11AndEscape) {
  const KeyBindings keys;
  const std::pair<Key, AppAction> table[] = {
      {Key::F1, AppAction::ToggleDevOverlay},
      {Key::F11, AppAction::ToggleFullscreen},
      {Key::Escape, AppAction::Quit},
      {Key::Space, AppAction::None},
      {Key::F2, AppAction::None},
      {Key::Unknown, AppAction::None},
      {Key::Count, AppAction::None},
  };
  // Key::Count is looked up like the rest but printed as Unknown in a failure message.
  for (auto [key, action] : table)
    EXPECT_EQ(keys.ActionFor(key), action) << KeyName(key == Key::Count ? Key::Unknown : key);
}

TEST(KeyBindings, BindingsCanMoveAndAClaimedKeyDoesNothing) {
  KeyBindings keys;
  InputState input;
  keys.Bind(Key::F2, AppAction::ToggleDevOverlay);
  keys.Bind(Key::F1, AppAction::None);
  EXPECT_EQ(keys.Resolve(Key::F2, input), AppAction::ToggleDevOverlay);
  EXPECT_EQ(keys.Resolve(Key::F1, input), AppAction::None);

  input.ClaimKey(Key::Escape);  // the pause panel while its scene runs
  EXPECT_EQ(keys.Resolve(Key::Escape, input), AppAction::None);
  EXPECT_EQ(keys.ActionFor(Key::Escape), AppAction::Quit) << "the table itself is unchanged";
  input.UnclaimKey(Key::Escape);
  EXPECT_EQ(keys.Resolve(Key::Escape, input), AppAction::Quit);
}

// Keyboard events through the real pump and an offscreen frontend, as a window run has them.
class WindowControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    {
#if defined(__SANITIZE_ADDRESS__)
      // Mesa's software driver keeps a few blocks until exit, out of our reach.
      __lsan::ScopedDisabler mesaKeepsBlocks;
#endif
      frontend_ = Frontend::CreateOffscreen(64, 64, error);
    }
    ASSERT_TRUE(frontend_) << error;
    controls_ = std::make_unique<WindowControls>(*frontend_, input_, nullptr);
    // Drops whatever creating the frontend left in SDL's queue, so the first Pump sees only the
    // test's own presses.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // Queues a down and an up, so no key stays held into a later press. The zeroed event leaves
  // repeat at 0, which marks a fresh press.
  static void Press(SDL_Scancode code) {
    for (bool down : {true, false}) {
      SDL_Event e{};
      e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
      e.key.keysym.scancode = code;
      SDL_PushEvent(&e);
    }
  }
  // BeginFrame goes first so that the key-down edges Pump records can still be read after Frame
  // returns.
  bool Frame() {
    input_.BeginFrame();
    return controls_->Pump();
  }

  InputState input_;
  std::unique_ptr<Frontend> frontend_;
  // Declared last and so destroyed first, while the frontend and input it works on still exist.
  std::unique_ptr<WindowControls> controls_;
};

TEST_F(WindowControlsTest, F1TogglesTheOverlayAndEscapeQuitsUnlessClaimed) {
  Press(SDL_SCANCODE_F1);
  EXPECT_TRUE(Frame());
  EXPECT_TRUE(frontend_->overlay().visible());
  Press(SDL_SCANCODE_F11);  // no window to make fullscreen: nothing happens
  EXPECT_TRUE(Frame());

  input_.ClaimKey(Key::Escape);
  Press(SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(Frame()) << "claimed: the game has Escape";
  EXPECT_TRUE(input_.GetKeyDown(Key::Escape));
  input_.UnclaimKey(Key::Escape);
  Press(SDL_SCANCODE_ESCAPE);
  EXPECT_FALSE(Frame());
}

}  // namespace
}  // namespace bg
