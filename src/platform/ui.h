// The retained interface toolkit (canvases, rectangles, images, texts, buttons, dropdowns), the
// pointer events it routes to components, and the immediate-mode label drawn from OnGui.
//
// Coordinates: screen points are pixels with the origin at the top left (as pointer events and
// immediate-mode rectangles give them). Rectangle-local points are canvas units relative to the
// rectangle's pivot with +y up, so a pivot at the lower-right corner spans x in [-width, 0] and
// y in [0, height].
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/math.h"

namespace bg {

class RectTransform;

// x, y of the top-left corner, width and height (immediate-mode rectangles: screen pixels, y down).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Vec2 min() const { return {x, y}; }
  constexpr Vec2 max() const { return {x + width, y + height}; }
  constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool Contains(Vec2 p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  friend constexpr bool operator==(Rect a, Rect b) = default;
  static void Describe(Fields<Rect>& f) {
    f("x", &Rect::x)("y", &Rect::y)("width", &Rect::width)("height", &Rect::height);
  }
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
BG_ENUM_NAMES(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
              LowerLeft, LowerCenter, LowerRight);

// Style of an immediate-mode label.
struct TextStyle {
  TextAnchor alignment = TextAnchor::UpperLeft;
  int fontSize = 0;  // pixels; 0 = the interface font's own size
  bool wordWrap = false;
  Color normalTextColor{1, 1, 1, 1};
  // An immediate-mode label is drawn over the canvases sorted at or below this and under those
  // sorted above, so that a panel that covers the screen covers the label too.
  int sortOrder = 0;
  static void Describe(Fields<TextStyle>& f) {
    f("alignment", &TextStyle::alignment)("fontSize", &TextStyle::fontSize);
    f("wordWrap", &TextStyle::wordWrap)("normalTextColor", &TextStyle::normalTextColor);
    f("sortOrder", &TextStyle::sortOrder);
  }
};

// What a component's OnPointerDown/Up/Drag receives.
struct PointerEvent {
  int pointerId = 0;              // 0.. for touch fingers; the window's mouse is -1
  Vec2 position;                  // screen pixels, origin top left
  Vec2 delta;                     // movement since the previous event of this pointer
  Vec2 pressPosition;             // where the pointer went down
  Object* pressCamera = nullptr;  // camera of the pressed element's canvas; null for overlays
  Object* pressed = nullptr;      // element that received the down (gets the drags and the up)
};

// Root of an interface tree: scales its rectangles to the screen.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{800, 600};  // canvas units that fill the screen at scale 1
  // 0 scales by the width ratio, 1 by the height ratio, between blends them (logarithmically).
  float matchWidthOrHeight = 0;
  int sortOrder = 0;              // higher canvases draw on top and are hit first
  Object* worldCamera = nullptr;  // optional; handed to pointer events as the press camera

  // Screen pixels per canvas unit for a screen of the given size.
  float ScaleFor(Vec2 screenSize) const;
  static void Describe(Fields<Canvas>& f);
};

// Layout of an element inside its parent rectangle (the canvas for top-level elements).
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};  // fractions of the parent rectangle, (0, 0) = lower left
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};    // fraction of this rectangle, (0, 0) = lower left
  Vec2 sizeDelta{100, 100};  // canvas units added to the anchors' span
  Vec2 anchoredPosition;     // pivot offset from the anchor reference point, canvas units

  // Relative to the pivot, canvas units, +y up: x, y are the lower-left corner.
  Rect rect() const;
  float width() const { return rect().width; }
  float height() const { return rect().height; }
  // Screen pixels, origin top left; empty when the element is not under a canvas.
  Rect screenRect() const;
  static void Describe(Fields<RectTransform>& f);
};

// A coloured rectangle, optionally textured (texture names are resolved by the renderer).
class Image : public Component {
 public:
  Color color{1, 1, 1, 1};
  std::string texture;
  bool raycastTarget = true;  // receives pointers
  // Four corner colours (upper left, upper right, lower right, lower left) blended across the
  // rectangle instead of `color`; any other count draws `color`.
  std::vector<Color> gradient;
  static void Describe(Fields<Image>& f);
};

class Text : public Component {
 public:
  std::string text;
  int fontSize = 14;  // canvas units
  Color color{0.2f, 0.2f, 0.2f, 1};
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool raycastTarget = false;  // labels let pointers through unless asked
  static void Describe(Fields<Text>& f);
};

// A call bound in scene data: the operation `method` of a component on `target`.
// `method` is "Type.operation" as registered with UiActions, or just "operation" when exactly
// one component on the target has an operation of that name.
struct UiCall {
  Object* target = nullptr;
  std::string method;
  int argument = 0;  // buttons pass it; dropdowns pass their new value instead
  static void Describe(Fields<UiCall>& f);
  // A call in scene data must name an operation its target has, which the load checks.
  static bool Validate(const UiCall& call, std::string& where, std::string& error);
};

// Operations that scene data can bind to buttons and dropdowns, by name. Game code registers
// them once at start-up, next to its component types:
//   UiActions::Register<SelectMoto>("SelectMoto.SelectMotoButton",
//                                   [](SelectMoto& s, int) { s.SelectMotoButton(); });
class UiActions {
 public:
  using Invoker = std::function<void(Component&, int)>;
  template <class T>
  static void Register(std::string name, std::function<void(T&, int)> fn) {
    Add(
        std::move(name), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
        [fn = std::move(fn)](Component& c, int arg) { fn(static_cast<T&>(c), arg); });
  }
  // The component on call.target that call.method names and its operation; false with `error`
  // saying what is missing.
  static bool Resolve(const UiCall& call, Component*& component, const Invoker*& invoker,
                      std::string& error);
  // Resolves and runs; false with `error` when the call cannot be resolved.
  static bool Invoke(const UiCall& call, int argument, std::string& error);
  static bool Has(std::string_view name);

 private:
  static void Add(std::string name, bool (*accepts)(const Component&), Invoker invoker);
};

// A clickable element: a click is a pointer down and up over the same button.
class Button : public Component {
 public:
  bool interactable = true;
  std::vector<UiCall> clickCalls;  // scene data ("onClick")
  std::function<void()> onClick;   // added by code, runs after the scene-data calls

  // Drops every action (scene data's too) and makes `action` the only one; empty clears.
  void ReplaceClick(std::function<void()> action);
  // Runs the click actions as a player's click would.
  void Click();
  bool pressed() const { return held_; }
  static void Describe(Fields<Button>& f);

 private:
  friend class UiSystem;
  bool held_ = false;  // a pointer holds it down
};

// A closed box showing the chosen option; a click opens the list, a click on an option picks it.
class Dropdown : public Component {
 public:
  std::vector<std::string> options;
  int value = 0;
  bool interactable = true;
  int fontSize = 14;  // canvas units
  Color textColor{0.2f, 0.2f, 0.2f, 1};
  std::vector<UiCall> valueChangedCalls;  // scene data ("onValueChanged"), given the new value
  std::function<void(int)> onValueChanged;

  // Changes the value and fires the value-changed actions when it differs; out-of-range values
  // are ignored (false).
  bool SetValue(int newValue);
  void SetValueWithoutNotify(int newValue);
  bool expanded() const { return expanded_; }
  static void Describe(Fields<Dropdown>& f);

 private:
  friend class UiSystem;
  bool expanded_ = false;
};

// Marks an element as part of the scene only in touch mode: outside it the object deactivates
// itself at creation. Put it first on the object so that no sibling component is created.
class TouchOnly : public Component {
 public:
  void OnCreate() override;
  static void Describe(Fields<TouchOnly>&) {}
};

// Key names in scene data ("C", "Escape") as input scripts spell them.
template <>
struct EnumInfo<Key> {
  static const EnumDesc& Get();
};

// A keyboard (or gamepad) shortcut for on-screen controls: when `key` goes down, its calls run
// as a button's would. Unlike the controls it stands for, it works outside touch mode too.
class KeyShortcut : public Component {
 public:
  Key key = Key::Unknown;
  std::vector<UiCall> calls;  // scene data ("onPress")
  static void Describe(Fields<KeyShortcut>& f);
  void OnFrame() override;
};

// The interface service (Engine::ui()).
class Ui {
 public:
  virtual ~Ui() = default;
  virtual int screenWidth() const = 0;
  virtual int screenHeight() const = 0;
  // Local point of `screenPoint` in `rect` (see the top of this file); false (and `local`
  // untouched) when the rectangle is not under a canvas. `camera` is the event's press camera;
  // canvases lie flat over the screen, so it does not change the result.
  virtual bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                                  const Object* camera, Vec2& local) const = 0;
  // Immediate-mode label, from OnGui; `rect` in screen pixels. Every pass may call it; only the
  // drawing pass's labels are shown.
  virtual void Label(const Rect& rect, std::string_view text, const TextStyle& style) = 0;
  // Closes the list an open dropdown shows; false when none was open. Escape closes it before
  // the panel under it.
  virtual bool CloseOpenList() = 0;
  // The OnGui pass running now (0 .. Engine::kGuiPassesPerFrame - 1, the last one draws), -1
  // outside OnGui.
  virtual int guiPass() const = 0;
};

void RegisterUiTypes(ComponentRegistry& components, AssetRegistry& assets);

}  // namespace bg
