/*
 * Checks InputState, which turns keys, sticks and mouse movement into what the game reads.
 * BeginFrame opens a frame, the setters then report what changed, and the queries answer for that
 * frame. The tests follow a keyboard key through its control's binding to a game key, and through
 * the two things that can withhold it: a captured keyboard and a stack of modal layers. Claims,
 * names and look settings are checked on their own.
 */
#include "engine/input/input_state.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

namespace bg {
namespace {

// Claims are counted for each key, so two users of Escape can claim and release it independently.
// Key::Unknown cannot be claimed.
TEST(InputState, ClaimsCountAndNeverGoBelowNone) {
  InputState input;
  EXPECT_FALSE(input.claimed(Key::Escape));
  input.ClaimKey(Key::Escape);
  input.ClaimKey(Key::Escape);
  input.UnclaimKey(Key::Escape);
  EXPECT_TRUE(input.claimed(Key::Escape)) << "one claim is left";
  input.UnclaimKey(Key::Escape);
  input.UnclaimKey(Key::Escape);  // one too many
  EXPECT_FALSE(input.claimed(Key::Escape));
  input.ClaimKey(Key::Escape);
  EXPECT_TRUE(input.claimed(Key::Escape)) << "an extra unclaim is not banked";
  EXPECT_FALSE(input.claimed(Key::F1));
  input.ClaimKey(Key::Unknown);
  EXPECT_FALSE(input.claimed(Key::Unknown));
}

// A claim is a mark that other code can ask about; it does not hold the press back from
// GetKeyDown.
TEST(InputState, AClaimedKeyStillReachesTheGame) {
  InputState input;
  input.ClaimKey(Key::Escape);
  input.BeginFrame();
  input.SetKey(Key::Escape, true);
  EXPECT_TRUE(input.GetKeyDown(Key::Escape));
}

// Input scripts and the stored bindings name keys: every name is one key's, and names return.
TEST(InputState, EveryKeyAndControlHasItsOwnName) {
  std::set<std::string> keys, controls;
  for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
    const std::string name(KeyName(static_cast<Key>(k)));
    EXPECT_TRUE(keys.insert(name).second) << name << " twice";
    EXPECT_EQ(KeyFromName(name), static_cast<Key>(k)) << name;
  }
  for (int c = 0; c < kControlCount; ++c)
    EXPECT_TRUE(controls.insert(std::string(ControlName(static_cast<Control>(c)))).second);
  EXPECT_EQ(KeyFromName("Unknown"), Key::Unknown);
  // Key::Count is not a key, and its name has to fall back to "Unknown".
  EXPECT_EQ(KeyName(Key::Count), "Unknown");
}

// Which game key a keyboard key presses: its control's, nothing when a control's default key was
// moved away, or itself.
struct Routed {
  Key keyboard;
  Key game;  // Key::Unknown: nothing held
};

// Presses one keyboard key at a time and looks at all game keys, so a key that also presses a
// second one fails. Keys are released at the start of a row and not at its end, so the last row's
// key is still held when this returns.
void ExpectRoutes(InputState& input, std::initializer_list<Routed> table) {
  for (const Routed& r : table) {
    input.ReleaseAllKeys();
    input.BeginFrame();
    EXPECT_EQ(input.SetKeyboardKey(r.keyboard, true), r.game) << KeyName(r.keyboard);
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
      EXPECT_EQ(input.GetKey(static_cast<Key>(k)), static_cast<Key>(k) == r.game)
          << KeyName(r.keyboard) << " holds " << KeyName(static_cast<Key>(k));
  }
}

TEST(InputState, KeyboardKeysPressTheGameKeysOfTheirControls) {
  InputState input;
  ExpectRoutes(input, {{Key::W, Key::Up},
                       {Key::Up, Key::Up},
                       {Key::S, Key::Down},
                       {Key::A, Key::Left},
                       {Key::D, Key::Right},
                       {Key::Space, Key::Space},
                       {Key::Return, Key::Return},
                       {Key::Escape, Key::Escape},
                       {Key::F, Key::F},
                       {Key::F11, Key::F11},
                       {Key::K, Key::K}});
  input.SetKeysOf(Control::Pedal, {Key::I, Key::Unknown});
  input.SetKeysOf(Control::Pause, {Key::P, Key::Escape});
  EXPECT_EQ(input.KeysOf(Control::Pedal), (ControlKeys{Key::I, Key::Unknown}));
  ExpectRoutes(input, {{Key::I, Key::Up},
                       {Key::W, Key::Unknown},
                       {Key::Up, Key::Unknown},
                       {Key::P, Key::Escape},
                       {Key::Escape, Key::Escape},
                       {Key::S, Key::Down}});
  // Reads the S that the last row left held, which still presses Down.
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Vertical"), -1) << "brake kept S";
}

// A release goes to the game key that the press went to, whatever the binding says by then. Looked
// up again after the move, the arrow would lead to nothing and Key::Up would stay held.
TEST(InputState, AHeldKeyReleasesWhatItPressedAndSharedGameKeysWaitForTheLast) {
  InputState input;
  input.SetKeyboardKey(Key::W, true);
  input.SetKeyboardKey(Key::Up, true);
  input.SetKeyboardKey(Key::W, false);
  EXPECT_TRUE(input.GetKey(Key::Up)) << "the arrow still holds pedal";
  input.SetKeysOf(Control::Pedal, {Key::I, Key::Unknown});  // moved while the arrow is down
  input.BeginFrame();
  input.SetKeyboardKey(Key::Up, false);
  EXPECT_FALSE(input.GetKey(Key::Up));
  EXPECT_TRUE(input.GetKeyUp(Key::Up));
}

// While captured, a press is recorded as a keyboard key but reaches no game key. X went down
// before the capture, so its release still has to arrive, or its game key would stay held.
TEST(InputState, ACapturedKeyboardPressesNothingAndTellsTheKey) {
  InputState input;
  input.SetKeyboardKey(Key::X, true);  // held from before
  input.SetKeyboardCaptured(true);
  input.BeginFrame();
  EXPECT_EQ(input.SetKeyboardKey(Key::Escape, true), Key::Unknown);
  input.SetKeyboardKey(Key::K, true);
  EXPECT_EQ(input.keyboardKeyPressedIn(nullptr), Key::Escape) << "the first of the frame";
  EXPECT_TRUE(input.GetKeyboardKeyDownIn(nullptr, Key::K));
  EXPECT_FALSE(input.GetKeyDown(Key::Escape));
  input.SetKeyboardKey(Key::X, false);
  EXPECT_TRUE(input.GetKeyUp(Key::X));
  input.SetKeyboardCaptured(false);
  input.SetKeyboardKey(Key::Escape, false);
  EXPECT_FALSE(input.GetKeyUp(Key::Escape)) << "a captured key never pressed its game key";
  input.BeginFrame();
  EXPECT_EQ(input.keyboardKeyPressedIn(nullptr), Key::Unknown);
}

// The factor scales the mouse and not the stick: 2 * 1.5 + 0.5 = 3.5. Inversion turns the whole
// vertical sum: -(3 * 1.5 + 0.25) = -4.75.
TEST(InputState, LookSensitivityScalesPointersAndInversionTurnsTheVerticalRound) {
  InputState input;
  input.AddMouseDelta(2, 3);
  input.SetRightStick(0.5f, 0.25f);
  input.SetLook(1.5f, true);
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse X"), 3.5f);
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse Y"), -4.75f);
  for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    // A sensitivity of zero, below zero or NaN is ignored and 1.5 stays, but the inversion in the
    // same call is taken, so the vertical reads positive at the end.
    input.SetLook(bad, false);
    EXPECT_FLOAT_EQ(input.lookSensitivity(), 1.5f) << bad;
  }
  EXPECT_FLOAT_EQ(input.GetAxisRaw("Mouse Y"), 4.75f);
}

// What the game reads of a frame with Up and Space held down this frame, the left stick pushed
// and the mouse moved.
struct Reading {
  bool up, upDown, space, spaceDown;
  float horizontal, vertical, mouseX;
};

Reading Read(const InputState& input) {
  return {input.GetKey(Key::Up),          input.GetKeyDown(Key::Up),
          input.GetKey(Key::Space),       input.GetKeyDown(Key::Space),
          input.GetAxisRaw("Horizontal"), input.GetAxisRaw("Vertical"),
          input.GetAxisRaw("Mouse X")};
}

void Play(InputState& input) {
  input.BeginFrame();
  input.SetKey(Key::Up, true);
  input.SetKey(Key::Space, true);
  input.SetLeftStick(0.5f, 0);
  input.AddMouseDelta(3, 0);
}

// Layers are stacked with the newest on top, and only the top layer's owner hears keys. No new
// frame begins after Play, so Space still counts as pressed in this frame in every check.
TEST(InputState, AModalLayerTakesKeysAxesAndSticksFromEveryoneButItsOwner) {
  InputState input;
  const int pause = 0, ad = 0;  // owners are only compared
  // These addresses belong to no object; the test works only as long as InputState keeps and
  // returns the roots without following them.
  Object* const pauseRoot = reinterpret_cast<Object*>(0x10);
  Object* const adRoot = reinterpret_cast<Object*>(0x20);
  Play(input);
  const Reading open = Read(input);
  EXPECT_TRUE(open.up && open.upDown && open.space && open.spaceDown);
  EXPECT_EQ(open.horizontal, 0.5f);
  EXPECT_EQ(open.vertical, 1);
  EXPECT_EQ(open.mouseX, 3);

  input.OpenModal(&pause, pauseRoot);
  // The repeated call adds no second layer, so the single CloseModal for this owner further down
  // is enough to leave no layer open.
  input.OpenModal(&pause, pauseRoot);  // once per owner
  EXPECT_EQ(input.modalRoot(), pauseRoot);
  const Reading behind = Read(input);
  EXPECT_FALSE(behind.up || behind.upDown || behind.space || behind.spaceDown);
  EXPECT_EQ(behind.horizontal, 0);
  EXPECT_EQ(behind.vertical, 0);
  EXPECT_EQ(behind.mouseX, 0);
  EXPECT_TRUE(input.GetKeyDownFor(&pause, Key::Space)) << "the layer's owner hears its keys";
  EXPECT_FALSE(input.GetKeyDownFor(&ad, Key::Space));

  // An advertisement over the pause panel: only the advertisement hears; closing the panel
  // underneath leaves the advertisement on top.
  input.OpenModal(&ad, adRoot);
  EXPECT_EQ(input.modalRoot(), adRoot);
  EXPECT_FALSE(input.GetKeyDownFor(&pause, Key::Space));
  EXPECT_TRUE(input.GetKeyDownFor(&ad, Key::Space));
  input.CloseModal(&pause);
  EXPECT_EQ(input.modalRoot(), adRoot);
  input.CloseModal(&ad);
  EXPECT_FALSE(input.modalOpen());
  EXPECT_TRUE(Read(input).up) << "held keys read again once the layers are gone";
  EXPECT_TRUE(input.GetKeyDownFor(&pause, Key::Space)) << "with no layer everyone hears";

  input.OpenModal(&pause, pauseRoot);
  input.OpenModal(&ad, adRoot);
  // Removes both layers in one call, without naming their owners.
  input.CloseAllModals();
  EXPECT_EQ(input.modalRoot(), nullptr);
}

}  // namespace
}  // namespace bg
