#include "touch_input/key_button.h"

#include <gtest/gtest.h>

#include "touch_fixture.h"

namespace bg::test {
namespace {

class KeyButtonTest : public TouchFixture {
 protected:
  KeyButton* AddKeyButton(const std::string& inputName, std::vector<Key> keys) {
    Object* o = engine.scene().CreateObject(inputName + "Keys");
    o->SetActive(false);
    auto* button = o->AddComponent<KeyButton>();
    button->inputName = inputName;
    button->keys = std::move(keys);
    o->SetActive(true);
    return button;
  }
  void FrameWith(Key key, bool down) {
    input.BeginFrame();
    input.SetKey(key, down);
    Frame();
  }
};

// Without on-screen controls, either key holds the button, with the edges a touch button has.
TEST_F(KeyButtonTest, KeysHoldTheButtonOutsideTouchMode) {
  AddKeyButton("Submit", {Key::H, Key::C});
  Frame();
  EXPECT_FALSE(VirtualInput::GetButton("Submit"));
  const struct {
    Key key;
    bool down;
    bool held, pressedNow;
  } frames[] = {{Key::C, true, true, true},    {Key::C, true, true, false},
                {Key::H, true, true, false},   {Key::C, false, true, false},
                {Key::H, false, false, false}, {Key::H, true, true, true}};
  for (std::size_t i = 0; i < std::size(frames); ++i) {
    SCOPED_TRACE(i);
    FrameWith(frames[i].key, frames[i].down);
    EXPECT_EQ(VirtualInput::GetButton("Submit"), frames[i].held);
    EXPECT_EQ(VirtualInput::GetButtonDown("Submit"), frames[i].pressedNow);
  }
}

// Where the on-screen button is, it alone answers for the name: a key button made after it
// takes nothing over.
TEST_F(KeyButtonTest, InTouchModeTheOnScreenButtonKeepsItsName) {
  input.setTouchMode(true);
  AddButton("SubmitButton", "Submit", {200, 200});
  AddKeyButton("Submit", {Key::H});
  FrameWith(Key::H, true);
  Frame();
  EXPECT_FALSE(VirtualInput::GetButton("Submit")) << "the key is not the touch button";
  ui.PointerDown(0, Px(200, 200));
  Frame();
  EXPECT_TRUE(VirtualInput::GetButton("Submit"));
}

}  // namespace
}  // namespace bg::test
