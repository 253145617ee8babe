// The colour picker control: a current colour that code can set, a colour-changed event, and
// on screen (when its object is an interface element) a saturation/value square, a hue bar, a
// swatch and a hexadecimal entry with its own keypad, worked by mouse, touch or script clicks.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/math.h"

namespace bg {

class Object;
class Text;
class Image;
class RectTransform;

// "#RRGGBBAA", upper case, each channel clamped to [0, 1], times 255, rounded half to even.
std::string ColorToHex(Color c);
// "#" and 3, 4, 6 or 8 hexadecimal digits (RGB, RGBA, RRGGBB, RRGGBBAA; one digit stands for
// itself twice), either case; without alpha the colour is opaque. Nothing for anything else.
std::optional<Color> ColorFromHex(std::string_view text);

class ColorPicker : public Component {
 public:
  using ColorChanged = std::function<void(Color)>;

  Color color{1, 1, 1, 1};    // the current colour; scene data gives the first one
  bool controlsShown = true;  // the on-screen controls; the colour works either way
  // Colours offered as buttons in a row above the hue bar ("PickerPreset0" ...): one press picks
  // one, so a keyboard or a gamepad, which cannot drag, still paints.
  std::vector<Color> presets;

  Color currentColor() const { return color; }
  // Sets the colour, as the player's picking does (the event follows at the next frame).
  void SetColor(Color c);
  // Subscribers hear the colour at the first frame after it changed (by SetColor or picking),
  // once however often it changed, so a colour set before they subscribed (a restored one)
  // still reaches them. The colour scene data gives is no change. Returns an id for
  // Unsubscribe.
  int Subscribe(ColorChanged handler);
  void Unsubscribe(int id);

  // The hexadecimal entry: typed digits, then Enter. False (and the colour kept) when the
  // digits are not a colour.
  void TypeHexDigit(char digit);
  void DeleteHexDigit();
  bool EnterHex();
  const std::string& hexEntry() const { return entry_; }

  // Pointer at a fraction of the square (saturation 0..1 left to right, value 0..1 bottom to
  // top) or of the hue bar (0..1 left to right): what a press or drag there does.
  void PickSaturationValue(float saturation, float value);
  void PickHue(float hue);
  float hue() const { return hue_; }
  // Shows or hides the on-screen controls (a paint button's action).
  void ToggleControls();
  void ShowControls(bool shown);

  void OnCreate() override;
  void OnFrame() override;

  static void Describe(Fields<ColorPicker>& f);

 private:
  struct Subscriber {
    int id = 0;
    ColorChanged handler;
  };
  void BuildControls();
  void BuildKeypad();
  void BuildPresets();
  void LayOut();
  void RefreshControls();
  void ApplyHsv();
  void SyncHsvFromColor();

  float hue_ = 0, saturation_ = 0, value_ = 1;
  std::vector<Subscriber> subscribers_;
  int nextId_ = 1;
  Color lastAnnounced_;
  std::string entry_;
  Object* controls_ = nullptr;
  Image* hueFill_ = nullptr;  // the square's hue layer
  Image* swatch_ = nullptr;   // the current colour
  Object* marker_ = nullptr;  // where the colour sits in the square
  Object* hueMarker_ = nullptr;
  Text* hexText_ = nullptr;
  struct Parts {
    RectTransform *square = nullptr, *hue = nullptr, *swatch = nullptr, *hex = nullptr;
    std::array<RectTransform*, 18> keys{};
    std::vector<RectTransform*> presets;
  } parts_;
  Vec2 laidOut_;  // the element's size the parts were placed for
};

}  // namespace bg
