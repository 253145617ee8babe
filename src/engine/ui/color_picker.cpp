/*
 * Keeps a colour as RGBA together with its hue, saturation and value, and builds and updates the
 * controls that edit it. Picking on the square or bar sets the HSV values and derives the colour
 * from them; SetColor, which presets and the hex entry use, goes the other way. Both paths end in
 * RefreshControls, which shows the stored state. Subscribers are called from OnFrame, when the
 * colour differs from the last one announced, so several changes within a frame make one call.
 * Without a RectTransform no controls are built and the picker still works through its methods.
 */
#include "platform/color_picker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <span>

#include "engine/ui/color_picker_area.h"
#include "platform/ui.h"

namespace bg {
namespace {

// Two digits for each of red, green, blue and alpha.
constexpr std::size_t kMaxHexDigits = 8;
constexpr const char* kHexDigits = "0123456789ABCDEF";

int Channel(float v) {
  // nearbyint in the default rounding mode sends an exact half to the even neighbour.
  return static_cast<int>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Color FromHsv(float h, float s, float v) {
  // Hue 1 is the same red as hue 0. Left at 1 it would reach sector 6 and the default case with f
  // = 0, which gives magenta.
  const float hh = (h >= 1 ? 0 : h) * 6;
  const int sector = static_cast<int>(hh);
  const float f = hh - static_cast<float>(sector);
  // p is the lowest channel, q falls across the sector and t rises. Hue 0.5 at full saturation and
  // value is sector 3 with f = 0, so q = 1 and the result is {0, 1, 1}, cyan.
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0:
      return {v, t, p, 1};
    case 1:
      return {q, v, p, 1};
    case 2:
      return {p, v, t, 1};
    case 3:
      return {p, q, v, 1};
    case 4:
      return {t, p, v, 1};
    default:
      return {v, p, q, 1};
  }
}

struct Layout {
  Vec2 anchorMin, anchorMax;
};

// With a zero sizeDelta the anchors alone set the rectangle, as fractions of the parent. Parts
// given an empty Layout get their anchors from LayOut. Pass false for `takesPointers` when a part
// lies over one that should receive the press.
Object* AddPart(Scene& scene, Object& parent, const char* name, Layout l, Color color,
                bool takesPointers = true) {
  Object* o = scene.CreateObject(name, &parent);
  auto* rect = o->AddComponent<RectTransform>();
  rect->anchorMin = l.anchorMin;
  rect->anchorMax = l.anchorMax;
  rect->sizeDelta = {0, 0};
  auto* image = o->AddComponent<Image>();
  image->color = color;
  image->raycastTarget = takesPointers;
  return o;
}

Object* AddMarker(Scene& scene, Object& parent, const char* name, Vec2 size) {
  Object* o = scene.CreateObject(name, &parent);
  // Unlike a part, a marker has a size of its own; RefreshControls moves it by its anchors.
  auto* rect = o->AddComponent<RectTransform>();
  rect->sizeDelta = size;
  auto* image = o->AddComponent<Image>();
  image->color = {1, 1, 1, 0.9f};
  image->raycastTarget = false;
  return o;
}

}  // namespace

std::string ColorToHex(Color c) {
  // The hash, eight digits and the terminating zero.
  char text[10];
  std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", Channel(c.r), Channel(c.g), Channel(c.b),
                Channel(c.a));
  return text;
}

std::optional<Color> ColorFromHex(std::string_view text) {
  if (text.empty() || text[0] != '#') return std::nullopt;
  const std::string_view digits = text.substr(1);
  const std::size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  for (char c : digits)
    if (HexValue(c) < 0) return std::nullopt;
  const bool single = n <= 4;
  const std::size_t channels = single ? n : n / 2;
  // Alpha stays 1 when the text has three or six digits.
  float out[4] = {0, 0, 0, 1};
  for (std::size_t i = 0; i < channels; ++i) {
    // A short form doubles each digit: "#F80" reads as FF, 88, 00, which is 255, 136, 0.
    const int hi = HexValue(digits[single ? i : 2 * i]);
    const int lo = single ? hi : HexValue(digits[2 * i + 1]);
    out[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{out[0], out[1], out[2], out[3]};
}

void ColorPicker::Describe(Fields<ColorPicker>& f) {
  f("color", &ColorPicker::color)("controlsShown", &ColorPicker::controlsShown);
  f("presets", &ColorPicker::presets);
}

void ColorPicker::SetColor(Color c) {
  color = c;
  // Must come before the refresh, which places the markers from the HSV values.
  SyncHsvFromColor();
  RefreshControls();
}

int ColorPicker::Subscribe(ColorChanged handler) {
  subscribers_.push_back({nextId_, std::move(handler)});
  return nextId_++;
}

void ColorPicker::Unsubscribe(int id) {
  std::erase_if(subscribers_, [id](const Subscriber& s) { return s.id == id; });
}

// The colour scene data gives is where the picker starts, not a change: a paint bound to it
// keeps its own colour until something sets or picks another.
void ColorPicker::OnCreate() {
  lastAnnounced_ = color;
  SyncHsvFromColor();
  if (GetComponent<RectTransform>()) BuildControls();
  RefreshControls();
}

void ColorPicker::OnFrame() {
  // The element's size changes with the window (and with the phone's layout): the parts follow.
  if (controls_ && controlsShown) {
    // A size change while hidden is not lost: laidOut_ still holds the old size, so the layout is
    // redone on the first frame after the controls are shown.
    const auto* rect = GetComponent<RectTransform>();
    if (rect && (Vec2{rect->width(), rect->height()} != laidOut_)) LayOut();
  }
  if (lastAnnounced_ == color) return;
  // Stored before the handlers run, so a colour set by a handler differs from it and is announced
  // on the next frame.
  lastAnnounced_ = color;
  // A handler may subscribe or unsubscribe; it works on a copy of the list.
  const std::vector<Subscriber> now = subscribers_;
  for (const Subscriber& s : now)
    s.handler(color);
}

void ColorPicker::PickSaturationValue(float saturation, float value) {
  // The HSV values are kept as picked and not recomputed from the colour, so dragging down to
  // black does not lose the hue or saturation.
  saturation_ = std::clamp(saturation, 0.0f, 1.0f);
  value_ = std::clamp(value, 0.0f, 1.0f);
  ApplyHsv();
}

void ColorPicker::PickHue(float hue) {
  hue_ = std::clamp(hue, 0.0f, 1.0f);
  ApplyHsv();
}

void ColorPicker::TypeHexDigit(char digit) {
  // Digits beyond the eighth and other characters are ignored. The colour itself does not change
  // until EnterHex.
  if (entry_.size() >= kMaxHexDigits || HexValue(digit) < 0) return;
  entry_ += static_cast<char>(std::toupper(static_cast<unsigned char>(digit)));
  RefreshControls();
}

void ColorPicker::DeleteHexDigit() {
  if (!entry_.empty()) entry_.pop_back();
  RefreshControls();
}

bool ColorPicker::EnterHex() {
  const std::optional<Color> c = ColorFromHex("#" + entry_);
  // Cleared whether or not the entry was valid, and before the refresh, which shows the entry in
  // place of the colour while it has digits. An entry of, say, five digits, or none, leaves the
  // colour alone.
  entry_.clear();
  if (c) {
    SetColor(*c);
  } else {
    RefreshControls();
  }
  return c.has_value();
}

// Alpha is not on the square or the bar: picking keeps it.
void ColorPicker::ApplyHsv() {
  const Color rgb = FromHsv(hue_, saturation_, value_);
  color = {rgb.r, rgb.g, rgb.b, color.a};
  RefreshControls();
}

void ColorPicker::SyncHsvFromColor() {
  // Only these copies are clamped; `color` keeps the values it was given.
  const float r = std::clamp(color.r, 0.0f, 1.0f), g = std::clamp(color.g, 0.0f, 1.0f),
              b = std::clamp(color.b, 0.0f, 1.0f);
  const float hi = std::max({r, g, b}), lo = std::min({r, g, b}), span = hi - lo;
  value_ = hi;
  // Grey has no hue of its own; keep the one the player had so the bar does not jump.
  if (span <= 0) {
    // Black ends here too, so neither division below can be by zero.
    saturation_ = 0;
    return;
  }
  saturation_ = span / hi;
  // Counted in sixths of the circle from the strongest channel: red 0, green 2, blue 4. For {1, 0,
  // 0.5} red gives -0.5, which is -0.083 of a turn and wraps to 0.917.
  float h = 0;
  if (hi == r) {
    h = (g - b) / span;
  } else if (hi == g) {
    h = 2 + (b - r) / span;
  } else {
    h = 4 + (r - g) / span;
  }
  h /= 6;
  hue_ = h < 0 ? h + 1 : h;
}

void ColorPicker::ToggleControls() {
  ShowControls(!controlsShown);
}

void ColorPicker::ShowControls(bool shown) {
  controlsShown = shown;
  // Before the controls exist only the flag changes, and BuildControls applies it.
  if (controls_) controls_->SetActive(controlsShown);
}

void ColorPicker::BuildControls() {
  Scene& s = scene();
  // One parent for all parts, so a single SetActive shows or hides them together.
  controls_ = s.CreateObject("PickerControls", &object());
  auto* fill = controls_->AddComponent<RectTransform>();
  fill->anchorMin = {0, 0};
  fill->anchorMax = {1, 1};
  fill->sizeDelta = {0, 0};
  // A backdrop, so that what is behind does not show between the keys.
  auto* backdrop = controls_->AddComponent<Image>();
  backdrop->color = {0.42f, 0.45f, 0.52f, 1};
  backdrop->raycastTarget = false;
  controls_->SetActive(controlsShown);
  Object& root = *controls_;
  BuildPresets();
  Object* square = AddPart(s, root, "PickerSquare", {}, {1, 1, 1, 1});
  parts_.square = square->GetComponent<RectTransform>();
  hueFill_ = square->GetComponent<Image>();
  auto* squareArea = square->AddComponent<ColorPickerArea>();
  squareArea->picker = this;
  Object* shade = AddPart(s, *square, "PickerShade", {{0, 0}, {1, 1}}, {1, 1, 1, 1}, false);
  // Black over the white-to-hue gradient below, from clear at value 1 to opaque at value 0. The
  // two layers together show every saturation and value of the hue, and only the lower one needs
  // recolouring when the hue changes.
  shade->GetComponent<Image>()->gradient = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}};
  marker_ = AddMarker(s, *square, "PickerMarker", {12, 12});

  // Fully transparent: it is there to take pointers over the whole bar, while the segments drawn
  // on it take none.
  Object* bar = AddPart(s, root, "PickerHue", {}, {0, 0, 0, 0});
  parts_.hue = bar->GetComponent<RectTransform>();
  auto* barArea = bar->AddComponent<ColorPickerArea>();
  barArea->picker = this;
  barArea->part = ColorPickerArea::Part::Hue;
  // Between neighbouring sixths of the hue circle only one channel changes, and evenly, so a
  // two-colour gradient is exact within a segment. The first runs from red to yellow.
  for (int i = 0; i < 6; ++i) {
    const float x0 = static_cast<float>(i) / 6, x1 = static_cast<float>(i + 1) / 6;
    Object* seg = AddPart(s, *bar, "PickerHueSegment", {{x0, 0}, {x1, 1}}, {1, 1, 1, 1}, false);
    const Color a = FromHsv(x0, 1, 1), b = FromHsv(x1 >= 1 ? 0 : x1, 1, 1);
    seg->GetComponent<Image>()->gradient = {a, b, b, a};
  }
  hueMarker_ = AddMarker(s, *bar, "PickerHueMarker", {6, 0});
  // Stretched from bottom to top of the bar, so the marker's zero height means as tall as the bar,
  // and its width stays 6.
  hueMarker_->GetComponent<RectTransform>()->anchorMax = {0.5f, 1};
  hueMarker_->GetComponent<RectTransform>()->anchorMin = {0.5f, 0};

  swatch_ = AddPart(s, root, "PickerSwatch", {}, color, false)->GetComponent<Image>();
  parts_.swatch = swatch_->object().GetComponent<RectTransform>();
  Object* hex = AddPart(s, root, "PickerHex", {}, {0.1f, 0.1f, 0.12f, 1}, false);
  parts_.hex = hex->GetComponent<RectTransform>();
  hexText_ = hex->AddComponent<Text>();
  hexText_->fontSize = 22;
  hexText_->color = {1, 1, 1, 1};
  hexText_->alignment = TextAnchor::MiddleCenter;
  BuildKeypad();
  // Comes last because it places every part, and the pointers in parts_ must be set by then.
  LayOut();
}

// Keypad: 0-F, delete, enter in three rows of six.
void ColorPicker::BuildKeypad() {
  static const char* const kKeyNames[] = {"Hex0", "Hex1", "Hex2", "Hex3", "Hex4",      "Hex5",
                                          "Hex6", "Hex7", "Hex8", "Hex9", "HexA",      "HexB",
                                          "HexC", "HexD", "HexE", "HexF", "HexDelete", "HexEnter"};
  // The index decides everything: 0 to 15 is the digit's value, 16 deletes and 17 enters. Names,
  // labels, actions and LayOut's rows all follow this order.
  for (std::size_t i = 0; i < parts_.keys.size(); ++i) {
    Object* key = AddPart(scene(), *controls_, kKeyNames[i], {}, {0.25f, 0.27f, 0.32f, 1});
    parts_.keys[i] = key->GetComponent<RectTransform>();
    auto* label = key->AddComponent<Text>();
    label->text = i < 16 ? std::string(1, kHexDigits[i]) : (i == 16 ? "<" : "OK");
    label->fontSize = 18;
    label->color = {1, 1, 1, 1};
    label->alignment = TextAnchor::MiddleCenter;
    auto* button = key->AddComponent<Button>();
    if (i < 16) {
      // The digit is captured by value, since `i` is gone by the time the key is pressed.
      button->onClick = [this, d = kHexDigits[i]] { TypeHexDigit(d); };
    } else if (i == 16) {
      button->onClick = [this] { DeleteHexDigit(); };
    } else {
      button->onClick = [this] { EnterHex(); };
    }
  }
}

void ColorPicker::BuildPresets() {
  for (std::size_t i = 0; i < presets.size(); ++i) {
    const std::string name = "PickerPreset" + std::to_string(i);
    Object* preset = AddPart(scene(), *controls_, name.c_str(), {}, presets[i]);
    // Holds its own copy of the colour, so a later change to `presets` does not alter this button.
    preset->AddComponent<Button>()->onClick = [this, c = presets[i]] { SetColor(c); };
    parts_.presets.push_back(preset->GetComponent<RectTransform>());
  }
}

// Rows from the bottom: the keypad's three, the swatch and the entry, the hue bar, the presets;
// the square takes what is left. Buttons are nearly square, a sixth of the width, so a picker
// made wide on a phone has keys as big as a thumb; never more than a ninth of the height each.
void ColorPicker::LayOut() {
  const auto* rect = GetComponent<RectTransform>();
  const Vec2 size = rect ? Vec2{rect->width(), rect->height()} : Vec2{};
  laidOut_ = size;
  // Without an area the fractions below cannot be computed. OnFrame lays out again once the size
  // changes.
  if (size.x <= 0 || size.y <= 0) return;
  constexpr float kGap = 4;
  // At 240 by 400 the width gives 36 and the height 44, so a row is 36; at 600 by 400 the height's
  // 44 is the smaller.
  const float row = std::min(size.x / 6 * 0.9f, size.y * 0.11f);
  auto place = [&](RectTransform* part, float x0, float x1, float bottom, float height) {
    // Takes heights in the element's units and turns them into fractions of its height, as anchors
    // need; the top is capped at the element's edge.
    part->anchorMin = {x0, bottom / size.y};
    part->anchorMax = {x1, std::min(1.0f, (bottom + height) / size.y)};
  };
  auto placeRow = [&](const auto& buttons, std::size_t columns, float bottom) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const float col = static_cast<float>(i % columns), n = static_cast<float>(columns);
      place(buttons[i], col / n + 0.005f, (col + 1) / n - 0.005f, bottom, row);
    }
  };
  for (std::size_t r = 0; r < 3; ++r) {
    // The first six keys go on the highest of the three rows: with rows of 36 their bottom is at
    // 80, and the last six start at 0.
    const std::span<RectTransform* const> keys(parts_.keys.data() + 6 * r, 6);
    placeRow(keys, 6, static_cast<float>(2 - r) * (row + kGap));
  }
  // At 240 by 400 the swatch row starts at 120, the hue bar at 152.8 and the presets at 178.4. The
  // square then starts at 218.4 and gets the remaining 181.6; without presets it starts at 178.4.
  float y = 3 * (row + kGap);
  place(parts_.swatch, 0, 0.28f, y, 0.8f * row);
  place(parts_.hex, 0.3f, 1, y, 0.8f * row);
  y += 0.8f * row + kGap;
  place(parts_.hue, 0, 1, y, 0.6f * row);
  y += 0.6f * row + kGap;
  if (!parts_.presets.empty()) {
    placeRow(parts_.presets, parts_.presets.size(), y);
    y += row + kGap;
  }
  place(parts_.square, 0, 1, std::min(y, size.y), size.y - y);
}

void ColorPicker::RefreshControls() {
  // Each control is tested because the setters also work on a picker that has built none.
  if (hueFill_) {
    const Color pure = FromHsv(hue_, 1, 1);
    hueFill_->gradient = {{1, 1, 1, 1}, pure, pure, {1, 1, 1, 1}};
  }
  if (swatch_) swatch_->color = color;
  if (marker_) {
    auto* rect = marker_->GetComponent<RectTransform>();
    // Anchors are fractions, so the marker keeps its place when the square is resized: saturation
    // 0.25 and value 0.8 put it a quarter across and four fifths up.
    rect->anchorMin = rect->anchorMax = {saturation_, value_};
  }
  if (hueMarker_) {
    auto* rect = hueMarker_->GetComponent<RectTransform>();
    rect->anchorMin = {hue_, 0};
    rect->anchorMax = {hue_, 1};
  }
  // An entry in progress ends in an underscore as a cursor; otherwise the current colour is shown
  // with all eight digits.
  if (hexText_) hexText_->text = entry_.empty() ? ColorToHex(color) : "#" + entry_ + "_";
}

}  // namespace bg
