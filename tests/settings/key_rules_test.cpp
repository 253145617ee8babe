/*
 * Checks the rules that tie keys to controls: assigning a key, telling what a key is already used
 * for, turning a control's keys into stored text and back, and naming them for the player. A
 * control has two places for keys, and Key::Unknown marks an empty one. The cases start from the
 * default table, so changing the defaults changes the expected values here.
 */
#include "settings/key_rules.h"

#include <gtest/gtest.h>

namespace bg {
namespace {

TEST(KeyRules, AKeyOfAnotherControlSwapsSoNoControlLosesItsKeyUnseen) {
  KeyTable table = DefaultKeyTable();
  ASSERT_TRUE(PutKey(table, Control::Hop, 1, Key::S));  // brake's first key
  EXPECT_EQ(KeysOf(table, Control::Hop), (ControlKeys{Key::Space, Key::S}));
  EXPECT_EQ(KeysOf(table, Control::Brake), (ControlKeys{Key::Unknown, Key::Down}))
      << "hop's second place was empty, so brake's first is now";

  // The steps share one table, so their order matters. Pedal's W and Hop's Space trade places, and
  // Hop keeps the S it got above.
  ASSERT_TRUE(PutKey(table, Control::Pedal, 0, Key::Space));
  EXPECT_EQ(KeysOf(table, Control::Pedal), (ControlKeys{Key::Space, Key::Up}));
  EXPECT_EQ(KeysOf(table, Control::Hop), (ControlKeys{Key::W, Key::S})) << "a swap";

  ASSERT_TRUE(PutKey(table, Control::Pedal, 0, Key::Up));  // within one control: the places swap
  EXPECT_EQ(KeysOf(table, Control::Pedal), (ControlKeys{Key::Up, Key::Space}));

  const KeyTable before = table;
  // Keys with a fixed use are refused, and a refusal must leave the whole table as it was.
  for (Key fixed : {Key::F1, Key::F11, Key::F, Key::E, Key::Tab, Key::Ctrl}) {
    EXPECT_FALSE(PutKey(table, Control::Camera, 0, fixed)) << KeyName(fixed);
    EXPECT_EQ(table, before) << KeyName(fixed);
  }
}

TEST(KeyRules, WhatAKeyDoesIsToldFromTheControlThatWouldTakeIt) {
  const KeyTable table = DefaultKeyTable();
  struct Case {
    Key key;
    KeyUse::Kind kind;
    Control holder;
    int place;
  };
  // Each key is judged as if Pedal were to take it: Up is already in Pedal's second place, so it
  // counts as the same control, while Down belongs to Brake.
  const Case cases[] = {
      {Key::K, KeyUse::Kind::Free, Control::Pedal, 0},
      {Key::Up, KeyUse::Kind::SameControl, Control::Pedal, 1},
      {Key::Down, KeyUse::Kind::OtherControl, Control::Brake, 1},
      {Key::Escape, KeyUse::Kind::OtherControl, Control::Pause, 0},
      {Key::F, KeyUse::Kind::Fixed, Control::Pedal, 0},
  };
  for (const Case& c : cases) {
    const KeyUse use = UseOf(table, c.key, Control::Pedal);
    EXPECT_EQ(use.kind, c.kind) << KeyName(c.key);
    // A free or fixed key has no holder, so the control and place in those rows are only fillers.
    if (c.kind == KeyUse::Kind::Free || c.kind == KeyUse::Kind::Fixed) continue;
    EXPECT_EQ(use.control, c.holder) << KeyName(c.key);
    EXPECT_EQ(use.place, c.place) << KeyName(c.key);
  }
  EXPECT_EQ(UseOf(table, Key::F, Control::Pedal).fixedUse, "flies on foot");
}

TEST(KeyRules, StoredTextReadsBackAndDamagedTextSaysWhy) {
  struct Case {
    const char* text;
    ControlKeys keys;  // when good
    const char* why;   // empty: good
  };
  const Case cases[] = {
      {"W,Up", {Key::W, Key::Up}, ""},
      {"I", {Key::I}, ""},
      {"", {}, ""},
      {"1,Keypad9", {Key::Num1, Key::Keypad9}, ""},
      {"W,Nope", {}, "\"Nope\" is not a key"},
      {"w", {}, "\"w\" is not a key"},
      {"W,W", {}, "W is given twice"},
      {"A,B,C", {}, "more than two keys"},
      {"F11", {}, "F11 switches fullscreen and is no control's key"},
      {"W,", {}, "a key name is missing after the last comma"},
      {",W", {}, "\"\" is not a key"},
  };
  for (const Case& c : cases) {
    // X twice can never come out of parsing, because a repeated key is refused, so finding it
    // afterwards shows that a failed parse wrote nothing.
    ControlKeys keys{Key::X, Key::X};
    std::string why;
    const bool good = *c.why == '\0';
    EXPECT_EQ(ParseKeysText(c.text, keys, why), good) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
    if (good) {
      EXPECT_EQ(keys, c.keys) << c.text;
      EXPECT_EQ(KeysText(keys), c.text) << "round trip";
    } else {
      EXPECT_EQ(keys, (ControlKeys{Key::X, Key::X})) << c.text << ": left alone";
    }
  }
}

TEST(KeyRules, KeysReadAsAPlayerNamesThem) {
  EXPECT_EQ(KeysLabel({Key::W, Key::Up}), "W or Up");
  // An empty first place is skipped, without a stray "or".
  EXPECT_EQ(KeysLabel({Key::Unknown, Key::Down}), "Down");
  EXPECT_EQ(KeysLabel({}), "none");
  EXPECT_EQ(KeysLabel({Key::Keypad4, Key::Semicolon}), "Keypad 4 or ;");
  EXPECT_EQ(KeysLabel({Key::RightShift}), "Right shift");
}

}  // namespace
}  // namespace bg
