#include "platform/color_picker.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace bg::test {
namespace {

void ExpectNear(Color got, Color want, float tolerance = 0.01f) {
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
  EXPECT_NEAR(got.a, want.a, tolerance);
}

TEST(ColorHex, FormatsClampedRoundedUpperCaseChannels) {
  struct Case {
    Color color;
    const char* text;
  } cases[] = {
      {{1, 0, 0, 1}, "#FF0000FF"},
      {{0.5f, 0.5f, 0.5f, 0.5f}, "#80808080"},  // 127.5 goes to the even 128
      {{2, -1, 0.25f, 1}, "#FF0040FF"},         // out of range clamps; 63.75 rounds up
      {{0.002f, 0.998f, 0, 0}, "#01FE0000"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColorToHex(c.color), c.text);
  // An exact half below an even neighbour rounds down, not away from zero.
  const float half = 126.5f / 255.0f;
  ASSERT_EQ(half * 255.0f, 126.5f);
  EXPECT_EQ(ColorToHex({half, 0, 0, 1}), "#7E0000FF");
}

TEST(ColorHex, ReadsEveryShortAndLongFormInEitherCase) {
  struct Case {
    const char* text;
    std::optional<Color> color;
  } cases[] = {
      {"#F00", Color{1, 0, 0, 1}},
      {"#f008", Color{1, 0, 0, 0x88 / 255.0f}},
      {"#00ff00", Color{0, 1, 0, 1}},
      {"#0000FF80", Color{0, 0, 1, 0x80 / 255.0f}},
      {"", std::nullopt},
      {"#", std::nullopt},
      {"F00", std::nullopt},
      {"#12345", std::nullopt},
      {"#1234567", std::nullopt},
      {"#FF0000FF00", std::nullopt},
      {"#GG0000", std::nullopt},
      {"#FF 000", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ColorFromHex(c.text), c.color) << c.text;
}

// A 300 x 400 picker centred on the scale-1 canvas (x 250..550, y 100..500 in canvas units).
class ColorPickerTest : public UiFixture {
 protected:
  ColorPickerTest() {
    object = AddRect("Picker", {400, 300}, {300, 400});
    picker = object->AddComponent<ColorPicker>();
    picker->Subscribe([this](Color c) { heard.push_back(c); });
    Frame();
    heard.clear();
  }
  Vec2 Corner(const char* part, float fx, float fy) {
    auto* rect = engine.scene().FindByName(part)->GetComponent<RectTransform>();
    const Rect r = rect->screenRect();
    return {r.x + fx * r.width, r.y + (1 - fy) * r.height};
  }
  bool Click(const char* name) {
    std::string error;
    const bool ok = ui.Click(name, error);
    Frame();
    return ok;
  }
  Object* object = nullptr;
  ColorPicker* picker = nullptr;
  std::vector<Color> heard;
};

TEST_F(ColorPickerTest, PressAndDragOnTheSquareAndTheBarPickTheColour) {
  ui.PointerDown(0, Corner("PickerSquare", 0.999f, 0.999f));  // hue 0, full saturation and value
  Frame();
  ExpectNear(picker->currentColor(), {1, 0, 0, 1});
  ui.PointerMove(0, Corner("PickerSquare", 0, 1) + Vec2{-50, -50});  // past the corner
  Frame();
  EXPECT_EQ(picker->currentColor(), (Color{1, 1, 1, 1}));
  ui.PointerUp(0, Corner("PickerSquare", 0, 1));

  picker->PickSaturationValue(1, 1);
  ui.PointerDown(1, Corner("PickerHue", 1.0f / 3, 0.5f));
  Frame();
  ui.PointerUp(1, Corner("PickerHue", 1.0f / 3, 0.5f));
  const Color c = picker->currentColor();
  ExpectNear(c, {0, 1, 0, 1}, 0.02f);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), c);
}

TEST_F(ColorPickerTest, ChangeIsAnnouncedOnceAtTheNextFrameAndSetColourKeepsAlphaOfPicking) {
  picker->SetColor({0, 0, 1, 0.5f});
  picker->SetColor({0, 1, 0, 0.5f});
  EXPECT_TRUE(heard.empty());
  Frame();
  Frame();
  EXPECT_EQ(heard, (std::vector<Color>{{0, 1, 0, 0.5f}}));
  picker->PickSaturationValue(1, 1);  // picking keeps the alpha
  EXPECT_EQ(picker->currentColor().a, 0.5f);
}

TEST_F(ColorPickerTest, ColourSetBeforeASubscriberArrivesReachesItAtTheFirstFrame) {
  Object* other = AddRect("Other", {100, 100}, {10, 10});
  auto* late = other->AddComponent<ColorPicker>();
  late->SetColor({0, 1, 0, 1});
  std::vector<Color> got;
  late->Subscribe([&](Color c) { got.push_back(c); });
  Frame();
  EXPECT_EQ(got, (std::vector<Color>{{0, 1, 0, 1}}));
}

TEST_F(ColorPickerTest, HexKeypadEntersAColourAndRefusesAnythingElse) {
  for (const char* key : {"Hex0", "Hex0", "HexF"})
    ASSERT_TRUE(Click(key));
  EXPECT_EQ(picker->hexEntry(), "00F");
  ASSERT_TRUE(Click("HexEnter"));
  EXPECT_EQ(picker->currentColor(), (Color{0, 0, 1, 1}));

  for (const char* key : {"Hex1", "Hex2", "Hex3", "Hex4", "Hex5", "Hex6", "HexDelete"})
    ASSERT_TRUE(Click(key));
  ASSERT_TRUE(Click("HexEnter"));  // five digits: no colour
  EXPECT_EQ(picker->currentColor(), (Color{0, 0, 1, 1}));
  EXPECT_EQ(picker->hexEntry(), "");
}

TEST_F(ColorPickerTest, ControlsHideWithoutStoppingTheColour) {
  picker->ToggleControls();
  Frame();
  Vec2 at;
  EXPECT_FALSE(ui.ElementCenter("HexEnter", at));
  picker->SetColor({1, 0, 0, 1});
  Frame();
  EXPECT_EQ(heard.back(), (Color{1, 0, 0, 1}));
}

// Presets make a row of buttons above the hue bar, below a square that makes room for them; a
// press on one is the colour, announced like any other pick.
TEST_F(ColorPickerTest, APresetPressedIsTheColour) {
  Object* withPresets = AddRect("PresetPicker", {400, 300}, {300, 400});
  withPresets->SetActive(false);  // the controls are built at creation, from the fields
  auto* p = withPresets->AddComponent<ColorPicker>();
  const std::vector<Color> presets = {{1, 0, 0, 1}, {0, 0.5f, 1, 1}, {0.1f, 0.1f, 0.1f, 1}};
  p->presets = presets;
  withPresets->SetActive(true);
  std::vector<Color> got;
  p->Subscribe([&](Color c) { got.push_back(c); });
  auto rectOf = [&](const std::string& name) {
    return withPresets->Find("PickerControls/" + name)->GetComponent<RectTransform>()->screenRect();
  };
  const Rect square = rectOf("PickerSquare"), hue = rectOf("PickerHue");
  for (std::size_t i = 0; i < presets.size(); ++i) {
    const std::string name = "PickerPreset" + std::to_string(i);
    const Rect r = rectOf(name);
    EXPECT_GE(r.y, square.y + square.height) << name << " below the square";
    EXPECT_LE(r.y + r.height, hue.y) << name << " above the hue bar";
    withPresets->Find("PickerControls/" + name)->GetComponent<Button>()->Click();
    Frame();
    EXPECT_EQ(p->currentColor(), presets[i]);
  }
  EXPECT_EQ(got, presets);
  EXPECT_EQ(object->Find("PickerControls/PickerPreset0"), nullptr) << "none without presets";
}

// The parts follow the element's shape: keys a sixth of its width and nearly square (a picker
// made wide on a phone has thumb-sized keys), presets as tall as the keys, the square taking the
// height left; a change of size, as a window's or a phone's turn makes, moves them at the next
// frame.
TEST_F(ColorPickerTest, KeysAreASixthOfTheWidthAndTheSquareTakesTheRest) {
  object->SetActive(false);  // the fixture's own picker, out of the way
  Object* withPresets = AddRect("PresetPicker", {400, 300}, {300, 520});
  withPresets->SetActive(false);
  auto* p = withPresets->AddComponent<ColorPicker>();
  p->presets = {{1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {1, 1, 0, 1}};
  withPresets->SetActive(true);
  auto* rect = withPresets->GetComponent<RectTransform>();
  struct Case {
    Vec2 size;
    float key;  // the keys' height, canvas units (the canvas is at scale 1)
  };
  for (const Case c : {Case{{300, 520}, 45}, Case{{620, 850}, 93}}) {
    SCOPED_TRACE(c.size.x);
    rect->sizeDelta = c.size;
    Frame();
    auto part = [&](const char* name) {
      return withPresets->Find(std::string("PickerControls/") + name)
          ->GetComponent<RectTransform>()
          ->screenRect();
    };
    for (const char* key : {"Hex0", "HexEnter", "PickerPreset0", "PickerPreset5"}) {
      EXPECT_NEAR(part(key).height, c.key, 0.5f) << key;
      EXPECT_NEAR(part(key).width, c.size.x / 6 - 0.01f * c.size.x, 0.5f) << key;
    }
    const Rect square = part("PickerSquare");
    EXPECT_NEAR(square.y, rect->screenRect().y, 0.5f) << "from the top";
    EXPECT_GT(square.height, c.size.y * 0.35f);
  }
}

}  // namespace
}  // namespace bg::test
