#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "touch_fixture.h"

namespace bg::test {
namespace {

class VirtualButtonTest : public TouchFixture {
 protected:
  VirtualButtonTest() { button = AddButton("JumpButton", "Jump", {200, 200}); }
  void Down() { ui.PointerDown(0, Px(200, 200)); }
  void Up() { ui.PointerUp(0, Px(200, 200)); }
  VirtualButton* button = nullptr;
};

// Pointer events and frame updates interleave freely; the edges follow the frame updates.
TEST_F(VirtualButtonTest, EdgesFollowTheFrameUpdatesThatSeeThePress) {
  struct Update {
    const char* before;  // pointer events before this frame update: D down, U up
    bool down, up;       // edge flags after it
    int held;
  };
  struct Case {
    const char* name;
    std::vector<Update> updates;
  } cases[] = {
      {"press and release between two updates", {{"DU", 0, 0, 0}, {"", 0, 0, 0}}},
      {"press seen by one update", {{"D", 1, 0, 1}, {"U", 0, 1, 0}, {"", 0, 0, 0}}},
      {"long hold", {{"D", 1, 0, 1}, {"", 0, 0, 2}, {"", 0, 0, 3}, {"U", 0, 1, 0}, {"", 0, 0, 0}}},
      {"release and press between updates continue the hold",
       {{"D", 1, 0, 1}, {"UD", 0, 0, 2}, {"", 0, 0, 3}, {"U", 0, 1, 0}}},
      {"press right after a seen release keeps the release edge through the hold",
       {{"D", 1, 0, 1},
        {"U", 0, 1, 0},
        {"D", 1, 1, 1},
        {"", 0, 1, 2},
        {"U", 0, 0, 0},
        {"", 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (std::size_t i = 0; i < c.updates.size(); ++i) {
      const Update& u = c.updates[i];
      for (const char* e = u.before; *e; ++e)
        *e == 'D' ? Down() : Up();
      Frame();
      SCOPED_TRACE("after update " + std::to_string(i + 1));
      EXPECT_EQ(button->GetDown(), u.down);
      EXPECT_EQ(button->GetUp(), u.up);
      EXPECT_EQ(button->heldFrames(), u.held);
      EXPECT_EQ(VirtualInput::GetButtonDown("Jump"), u.down);
    }
    Up();
    Frame();
    Frame();
  }
}

TEST_F(VirtualButtonTest, PressColoursTheImageAndAnswersAtOnce) {
  const Image& image = *button->object().GetComponent<Image>();
  Down();
  EXPECT_EQ(image.color, kButtonPressed);
  EXPECT_TRUE(button->Get());
  EXPECT_TRUE(button->GetRaw());
  EXPECT_TRUE(VirtualInput::GetButton("Jump"));
  EXPECT_EQ(VirtualInput::GetAxisRaw("Jump"), 1);
  EXPECT_FALSE(VirtualInput::GetButtonDown("Jump"));  // no frame update has seen it yet
  Up();
  EXPECT_EQ(image.color, kButtonNormal);
  EXPECT_FALSE(VirtualInput::GetButton("Jump"));
  EXPECT_EQ(VirtualInput::GetAxisRaw("Jump"), 0);
}

// No frame update runs while a button is away and a disabled one hears no pointer-up: a press
// and its edge must not stay readable meanwhile, nor a stray release edge appear on return.
TEST_F(VirtualButtonTest, AHiddenOrDisabledButtonHoldsNothing) {
  struct Case {
    const char* name;
    std::function<void(bool away)> setAway;
  } cases[] = {
      {"object hidden", [this](bool away) { button->object().SetActive(!away); }},
      {"component disabled", [this](bool away) { button->SetEnabled(!away); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Down();
    Frame();
    ASSERT_TRUE(VirtualInput::GetButtonDown("Jump"));
    c.setAway(true);
    Frame();
    EXPECT_FALSE(VirtualInput::GetButton("Jump"));
    EXPECT_FALSE(VirtualInput::GetButtonDown("Jump"));
    EXPECT_EQ(button->object().GetComponent<Image>()->color, kButtonNormal);
    c.setAway(false);
    Frame();
    EXPECT_FALSE(button->GetUp());
    EXPECT_EQ(button->heldFrames(), 0);
    Up();
  }
}

TEST_F(VirtualButtonTest, AButtonWithoutAnImageStillWorks) {
  Object* bare = AddRect("Bare", {600, 200}, {100, 100});
  bare->SetActive(false);
  bare->AddComponent<Text>()->raycastTarget = true;  // takes pointers without an image
  bare->AddComponent<VirtualButton>()->inputName = "Bare";
  bare->SetActive(true);
  ui.PointerDown(1, Px(600, 200));
  Frame();
  EXPECT_TRUE(VirtualInput::GetButtonDown("Bare"));
  ui.PointerUp(1, Px(600, 200));
  EXPECT_FALSE(VirtualInput::GetButton("Bare"));
}

}  // namespace
}  // namespace bg::test
