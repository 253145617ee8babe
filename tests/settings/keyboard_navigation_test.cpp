// The focus of a panel worked from the keys: stepping in reading order when Left and Right are
// the scene's, keeping to an open panel and coming back from it, moving on when its element goes,
// keys that press a button of their own until the focus shows, and the ring that marks it.
#include "settings/keyboard_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui.h"
#include "ui/ui_fixture.h"

namespace bg::test {
namespace {

class KeyboardNavigationTest : public UiFixture {
 protected:
  KeyboardNavigationTest() { navigation = canvasObject->AddComponent<KeyboardNavigation>(); }

  // A button whose clicks are counted in `clicks` under its name.
  Object* AddButton(const std::string& name, Vec2 at, Object* parent = nullptr) {
    Object* o = AddRect(name, at, {100, 40}, parent);
    o->AddComponent<Image>()->color = {0.2f, 0.2f, 0.3f, 1};
    o->AddComponent<Button>()->onClick = [this, name] { clicks.push_back(name); };
    return o;
  }
  void Press(Key key) {
    input.BeginFrame();
    input.SetKey(key, true);
    Frame();
    input.BeginFrame();
    input.SetKey(key, false);
    Frame();
  }
  std::string Focused() const {
    return navigation->focused ? navigation->focused->name() : "nothing";
  }
  // The focus after each key, in order.
  std::vector<std::string> FocusAfter(std::initializer_list<Key> keys) {
    std::vector<std::string> seen;
    for (Key k : keys) {
      Press(k);
      seen.push_back(Focused());
    }
    return seen;
  }

  KeyboardNavigation* navigation = nullptr;
  std::vector<std::string> clicks;
};

// Two rows, the second a little off level (still one row) and shorter: Down reads each row from
// the left, past the end back to the first; Up the other way; Left and Right, the scene's, put
// the focus away.
TEST_F(KeyboardNavigationTest, UpAndDownStepInReadingOrderWhenLeftAndRightAreTheScenes) {
  navigation->leftRight = false;
  AddButton("C", {500, 500});
  AddButton("A", {100, 500});
  AddButton("B", {300, 505});
  AddButton("E", {400, 300});
  AddButton("D", {150, 310});
  EXPECT_EQ(FocusAfter({Key::Down, Key::Down, Key::Down, Key::Down, Key::Down, Key::Down}),
            (std::vector<std::string>{"A", "B", "C", "D", "E", "A"}));
  EXPECT_EQ(FocusAfter({Key::Up, Key::Up, Key::Right, Key::Left}),
            (std::vector<std::string>{"E", "D", "nothing", "nothing"}));
  EXPECT_TRUE(clicks.empty());
}

// A panel that opens takes the focus while it shows anything usable; the elements under it are
// out of reach; when it closes the focus is back where it was. An element that goes hands the
// focus to the nearest one left.
TEST_F(KeyboardNavigationTest, TheFocusKeepsToAnOpenPanelAndComesBackWhenItCloses) {
  navigation->leftRight = false;
  AddButton("Top", {400, 550});
  AddButton("Middle", {400, 300});
  Object* bottom = AddButton("Bottom", {400, 100});
  Object* panel = AddRect("Panel", {400, 300}, {400, 300});
  panel->SetActive(false);
  AddButton("PanelFirst", {100, 200}, panel);
  AddButton("PanelSecond", {300, 200}, panel);
  navigation->panels = {panel};

  EXPECT_EQ(FocusAfter({Key::Down, Key::Down}), (std::vector<std::string>{"Top", "Middle"}));
  panel->SetActive(true);
  EXPECT_EQ(FocusAfter({Key::Down, Key::Down}),
            (std::vector<std::string>{"PanelSecond", "PanelFirst"}))
      << "into the panel at its first element, and round inside it";
  panel->SetActive(false);
  Frame();
  EXPECT_EQ(Focused(), "Middle");
  Press(Key::Down);
  bottom->SetActive(false);
  Frame();
  EXPECT_EQ(Focused(), "Middle") << "the nearest left";
}

// Until the focus shows, a shortcut key presses its button and the arrows show the focus at
// `first`; from then on the same key presses what has the focus.
TEST_F(KeyboardNavigationTest, AShortcutPressesItsButtonOnlyUntilTheFocusShows) {
  Object* select = AddButton("Select", {200, 100});
  Object* play = AddButton("Play", {600, 100});
  AddButton("Shop", {600, 500});
  navigation->first = play;
  navigation->shortcuts = {{Key::Return, select}};
  Press(Key::Return);
  EXPECT_EQ(clicks, std::vector<std::string>{"Select"});
  EXPECT_EQ(Focused(), "nothing");
  Press(Key::Up);
  EXPECT_EQ(Focused(), "Play");
  Press(Key::Up);
  Press(Key::Return);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Select", "Shop"}));
}

// The ring is the focused element's last child, so it is drawn over a cover the element has;
// without tint the element keeps its colour, with it the colour comes back when the focus goes.
TEST_F(KeyboardNavigationTest, TheRingMarksTheFocusOverTheElementsOwnChildren) {
  Object* a = AddButton("A", {200, 300});
  Object* b = AddButton("B", {600, 300});
  AddRect("Cover", {0, 0}, {100, 40}, b)->AddComponent<Image>();
  const Color own = b->GetComponent<Image>()->color;
  const Object* ring = nullptr;
  for (bool tint : {false, true}) {
    SCOPED_TRACE(tint ? "tinted" : "ring only");
    navigation->tint = tint;
    navigation->FocusOn(a);
    Press(Key::Right);
    ASSERT_EQ(Focused(), "B");
    ring = b->children().back();
    EXPECT_EQ(ring->name(), "FocusRing");
    EXPECT_TRUE(ring->activeInHierarchy());
    EXPECT_EQ(b->GetComponent<Image>()->color == own, !tint);
    const Rect r = ring->GetComponent<RectTransform>()->screenRect();
    const Rect inner = b->GetComponent<RectTransform>()->screenRect();
    EXPECT_LT(r.x, inner.x);
    EXPECT_GT(r.width, inner.width);
    Press(Key::Left);
    EXPECT_EQ(b->GetComponent<Image>()->color, own);
    EXPECT_EQ(a->children().back()->name(), "FocusRing");
  }
  navigation->FocusOn(nullptr);
  EXPECT_FALSE(ring->activeInHierarchy());
}

}  // namespace
}  // namespace bg::test
