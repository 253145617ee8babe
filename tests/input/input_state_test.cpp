#include "engine/input/input_state.h"

#include <gtest/gtest.h>

namespace bg {
namespace {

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

TEST(InputState, AClaimedKeyStillReachesTheGame) {
  InputState input;
  input.ClaimKey(Key::Escape);
  input.BeginFrame();
  input.SetKey(Key::Escape, true);
  EXPECT_TRUE(input.GetKeyDown(Key::Escape));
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

TEST(InputState, AModalLayerTakesKeysAxesAndSticksFromEveryoneButItsOwner) {
  InputState input;
  const int pause = 0, ad = 0;  // owners are only compared
  Object* const pauseRoot = reinterpret_cast<Object*>(0x10);
  Object* const adRoot = reinterpret_cast<Object*>(0x20);
  Play(input);
  const Reading open = Read(input);
  EXPECT_TRUE(open.up && open.upDown && open.space && open.spaceDown);
  EXPECT_EQ(open.horizontal, 0.5f);
  EXPECT_EQ(open.vertical, 1);
  EXPECT_EQ(open.mouseX, 3);

  input.OpenModal(&pause, pauseRoot);
  input.OpenModal(&pause, pauseRoot);  // once per owner
  EXPECT_EQ(input.modalRoot(), pauseRoot);
  const Reading behind = Read(input);
  EXPECT_FALSE(behind.up || behind.upDown || behind.space || behind.spaceDown);
  EXPECT_EQ(behind.horizontal, 0);
  EXPECT_EQ(behind.vertical, 0);
  EXPECT_EQ(behind.mouseX, 0);
  EXPECT_TRUE(input.GetKeyDownFor(&pause, Key::Space)) << "the layer's owner hears its keys";
  EXPECT_FALSE(input.GetKeyDownFor(&ad, Key::Space));
  EXPECT_TRUE(input.KeyHeldOnDevice(Key::Up)) << "the device state is kept";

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
  input.CloseAllModals();
  EXPECT_EQ(input.modalRoot(), nullptr);
}

}  // namespace
}  // namespace bg
