/*
 * Describes the fields of the interface components for scene data, gives buttons, dropdowns and
 * key shortcuts their behaviour, and registers the component types and two named actions. A click,
 * a changed dropdown value or a key press goes through RunCalls, which hands each UiCall of the
 * scene data to UiActions. Buttons and dropdowns then run their callback set from code, so
 * scene-data calls come first. RegisterUiTypes ties each type to its component name.
 */
#include <optional>

#include "engine/ui/color_picker_area.h"
#include "engine/ui/ui_log.h"
#include "platform/color_picker.h"
#include "platform/input.h"
#include "platform/ui.h"

namespace bg {
namespace {

// Runs scene-data calls, each with its own argument or, for value events, with the value; a
// broken one is reported and skipped so the others still run.
void RunCalls(const Component& owner, const std::vector<UiCall>& calls, std::optional<int> value,
              const char* event) {
  // The index goes into the report, so a failure in the second call of a dropdown reads
  // "onValueChanged[1]: ...".
  for (std::size_t i = 0; i < calls.size(); ++i) {
    std::string error;
    // Presence decides, not the number: picking row 0 passes 0 to the calls, not their stored
    // argument.
    const int argument = value ? *value : calls[i].argument;
    if (!UiActions::Invoke(calls[i], argument, error))
      LogUiProblem(owner, std::string(event) + "[" + std::to_string(i) + "]: " + error);
  }
}

}  // namespace

void Canvas::Describe(Fields<Canvas>& f) {
  f("referenceResolution", &Canvas::referenceResolution).Above(0);
  f("matchWidthOrHeight", &Canvas::matchWidthOrHeight).Range(0, 1);
  f("sortOrder", &Canvas::sortOrder)("worldCamera", &Canvas::worldCamera);
}

void RectTransform::Describe(Fields<RectTransform>& f) {
  f("anchorMin", &RectTransform::anchorMin)("anchorMax", &RectTransform::anchorMax)(
      "pivot", &RectTransform::pivot)("sizeDelta", &RectTransform::sizeDelta)(
      "anchoredPosition", &RectTransform::anchoredPosition);
}

void Image::Describe(Fields<Image>& f) {
  f("color", &Image::color)("texture", &Image::texture)("raycastTarget", &Image::raycastTarget);
  f("gradient", &Image::gradient);
}

void Text::Describe(Fields<Text>& f) {
  f("text", &Text::text)("fontSize", &Text::fontSize).Min(1)("color", &Text::color);
  f("alignment", &Text::alignment)("raycastTarget", &Text::raycastTarget);
}

void UiCall::Describe(Fields<UiCall>& f) {
  f("target", &UiCall::target)("method", &UiCall::method)("argument", &UiCall::argument);
}

// Resolves the call without running it; the component and invoker found are dropped. On failure,
// where points at the field to blame: the target when none is set, otherwise the method.
bool UiCall::Validate(const UiCall& call, std::string& where, std::string& error) {
  Component* component = nullptr;
  const UiActions::Invoker* invoker = nullptr;
  if (UiActions::Resolve(call, component, invoker, error)) return true;
  where = call.target ? "/method" : "/target";
  return false;
}

void Button::Describe(Fields<Button>& f) {
  f("interactable", &Button::interactable)("onClick", &Button::clickCalls);
}

// Drops the scene-data calls as well as the previous callback, so the next Click runs the new
// action alone. An empty function leaves the button with nothing to run.
void Button::ReplaceClick(std::function<void()> action) {
  clickCalls.clear();
  onClick = std::move(action);
}

// Does not look at interactable; a caller that must respect it has to check first.
void Button::Click() {
  RunCalls(*this, clickCalls, std::nullopt, "onClick");
  if (onClick) onClick();
}

void Dropdown::Describe(Fields<Dropdown>& f) {
  f("options", &Dropdown::options)("value", &Dropdown::value).Min(0);
  f("interactable", &Dropdown::interactable)("fontSize", &Dropdown::fontSize).Min(1);
  f("textColor", &Dropdown::textColor)("onValueChanged", &Dropdown::valueChangedCalls);
}

// False means out of range: with three options 0 to 2 are accepted, and with no options every
// value is refused. Setting the current value again succeeds but notifies nobody.
bool Dropdown::SetValue(int newValue) {
  if (newValue < 0 || newValue >= static_cast<int>(options.size())) return false;
  if (newValue == value) return true;
  // Stored before the calls, so a listener reading value sees the new one, and one that sets the
  // same value again stops at the check above instead of recursing.
  value = newValue;
  RunCalls(*this, valueChangedCalls, newValue, "onValueChanged");
  if (onValueChanged) onValueChanged(newValue);
  return true;
}

// An out-of-range value is ignored and the old one stays.
void Dropdown::SetValueWithoutNotify(int newValue) {
  if (newValue >= 0 && newValue < static_cast<int>(options.size())) value = newValue;
}

void TouchOnly::OnCreate() {
  const Input* input = engine().services().input;
  if (!input || !input->touchMode()) object().SetActive(false);
}

// Built once, on the first call, and shared afterwards. Counting starts at 1, so the key with
// value 0 gets no name here.
const EnumDesc& EnumInfo<Key>::Get() {
  static const EnumDesc desc = [] {
    EnumDesc d;
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
      d.values.emplace_back(std::string(KeyName(static_cast<Key>(k))), k);
    return d;
  }();
  return desc;
}

void KeyShortcut::Describe(Fields<KeyShortcut>& f) {
  f("key", &KeyShortcut::key)("onPress", &KeyShortcut::calls);
}

void KeyShortcut::OnFrame() {
  const Input* input = engine().services().input;
  if (input && input->GetKeyDown(key)) RunCalls(*this, calls, std::nullopt, "onPress");
}

void RegisterUiTypes(ComponentRegistry& components, AssetRegistry& /*assets*/) {
  components.Add<Canvas>("Canvas");
  components.Add<RectTransform>("RectTransform");
  components.Add<Image>("Image");
  components.Add<Text>("Text");
  components.Add<Button>("Button");
  components.Add<Dropdown>("Dropdown");
  components.Add<TouchOnly>("TouchOnly");
  components.Add<KeyShortcut>("KeyShortcut");
  components.Add<ColorPicker>("ColorPicker");
  components.Add<ColorPickerArea>("ColorPickerArea");
  // Both actions ignore the integer, so an argument set in the scene data has no effect on them.
  UiActions::Register<ColorPicker>("ColorPicker.ToggleControls",
                                   [](ColorPicker& p, int) { p.ToggleControls(); });
  UiActions::Register<ColorPicker>("ColorPicker.HideControls",
                                   [](ColorPicker& p, int) { p.ShowControls(false); });
}

}  // namespace bg
