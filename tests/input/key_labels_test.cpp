/*
 * Checks how hint texts get the names of the bound keys in place of their {control} marks. One
 * table of texts is expanded twice against the same InputState, first with the default bindings
 * and then with moved ones, so the order of the steps matters. A second test asks a cache for
 * texts before and after a binding changes.
 */
#include <gtest/gtest.h>

#include "engine/input/input_state.h"

namespace bg {
namespace {

TEST(KeyLabels, TextsNameTheKeysInForce) {
  InputState input;
  struct Case {
    const char* text;
    const char* defaults;
    const char* moved;  // pedal on I and Up, steer left on J, hop on nothing but 0
  };
  const Case cases[] = {
      {"Pedal with {pedal}, hop with {hop}.", "Pedal with W, hop with Space.",
       "Pedal with I, hop with 0."},
      {"{pedal+} pedals", "W or Up pedals", "I or Up pedals"},
      {"Walk with {move}.", "Walk with WASD.", "Walk with IJSD."},
      {"{nothing} and {pedal", "{nothing} and {pedal", "{nothing} and {pedal"},
      {"{brake}{}{steerRight+}", "S{}D or Right", "S{}D or Right"},
      {"", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WithKeysInForce(c.text, input), c.defaults) << c.text;
  input.SetKeysOf(Control::Pedal, {Key::I, Key::Up});
  input.SetKeysOf(Control::SteerLeft, {Key::J, Key::Unknown});
  // The first slot is empty here, so {hop} has to take its name from the second and reads 0.
  input.SetKeysOf(Control::Hop, {Key::Unknown, Key::Num0});
  for (const Case& c : cases)
    EXPECT_EQ(WithKeysInForce(c.text, input), c.moved) << c.text;
  // Steer right now has a word as its first key, so the four names can't run together as in IJSD.
  input.SetKeysOf(Control::SteerRight, {Key::Right, Key::D});
  EXPECT_EQ(WithKeysInForce("{move}", input), "I, J, S, Right") << "not all letters: listed";
}

// The cached text is remade when the bindings move and kept otherwise (same storage).
TEST(KeyLabels, TheCachedTextFollowsTheBindings) {
  InputState input;
  KeysInForceText cache;
  const std::string* first = &cache.For("Hop: {hop}", input);
  EXPECT_EQ(*first, "Hop: Space");
  EXPECT_EQ(cache.For("Hop: {hop}", input).data(), first->data()) << "not remade";
  input.SetKeysOf(Control::Hop, {Key::H, Key::Unknown});
  EXPECT_EQ(cache.For("Hop: {hop}", input), "Hop: H");
  EXPECT_EQ(cache.For("Jump: {hop}", input), "Jump: H");
}

}  // namespace
}  // namespace bg
