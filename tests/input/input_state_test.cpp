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

}  // namespace
}  // namespace bg
