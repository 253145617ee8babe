/*
 * Lets the player rebind keys and adjust the look settings, with the engine's Input as the state
 * in force and the preferences as its stored copy. A click on a key button starts a wait, during
 * which the keyboard is captured and each frame polls for one key. That key is judged against a
 * local copy of the key table, and only a commit applies the copy to Input, stores it and redraws
 * the rows. The look settings skip the wait and go to Input and the preferences directly.
 */
#include "settings/controls_panel.h"

#include <algorithm>

#include "platform/prefs.h"
#include "platform/ui.h"
#include "settings/keyboard_navigation.h"
#include "settings/panel_widgets.h"
#include "settings/stored_settings.h"

namespace bg {
namespace {

// The order of the rows on the panel. Refresh pairs keyRows_[i] with kAllControls[i], so rows must
// be built in this order. The assertion checks only the count, not that each control appears once.
constexpr Control kAllControls[] = {
    Control::Pedal, Control::Brake,   Control::SteerLeft, Control::SteerRight,
    Control::Hop,   Control::Wheelie, Control::Sprint,    Control::Camera,
    Control::Reset, Control::Mount,   Control::Pause,
};
static_assert(std::size(kAllControls) == static_cast<std::size_t>(kControlCount));

// "steerLeft" -> "SteerLeft", for element names.
std::string Capitalised(std::string_view name) {
  std::string s(name);
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

// Null when the row has no such child or the child has no Button; BuildRows then leaves that place
// without a click handler.
Button* ButtonAt(Object& row, std::string_view path) {
  Object* o = row.Find(path);
  return o ? o->GetComponent<Button>() : nullptr;
}

}  // namespace

void ControlsPanel::Describe(Fields<ControlsPanel>& f) {
  using P = ControlsPanel;
  f.Required("rows", &P::rows);
  f.Required("rowTemplate", &P::rowTemplate);
  f("rowSpacing", &P::rowSpacing).Min(1);
  f("sensitivityDown", &P::sensitivityDown)("sensitivityUp", &P::sensitivityUp);
  f("sensitivityValue", &P::sensitivityValue)("invertLook", &P::invertLook);
  f("resetButton", &P::resetButton)("backButton", &P::backButton)("message", &P::message);
  f("sensitivityStep", &P::sensitivityStep).Range(1, 100);
  f("status", &P::status)("awaiting", &P::awaiting);
  f("sensitivity", &P::sensitivity)("invertedLook", &P::invertedLook);
}

void ControlsPanel::OnCreate() {
  navigation_ = GetComponent<KeyboardNavigation>();
  BuildRows();
  OnClick(sensitivityDown, [this] { StepSensitivity(-1); });
  OnClick(sensitivityUp, [this] { StepSensitivity(1); });
  OnClick(invertLook, [this] { ToggleInvertLook(); });
  OnClick(resetButton, [this] { ResetToDefaults(); });
  OnClick(backButton, [this] { Close(); });
}

// Runs once, from OnCreate. Each row is an instance of the template shifted down by its index:
// with a spacing of 40, row 3 sits 120 units below the template's position.
void ControlsPanel::BuildRows() {
  for (std::size_t i = 0; i < std::size(kAllControls); ++i) {
    const Control control = kAllControls[i];
    Object* row = engine().Instantiate(*rowTemplate, rows);
    const std::string name = "Key" + Capitalised(ControlName(control));
    row->setName(name + "Row");
    if (auto* rect = row->GetComponent<RectTransform>())
      rect->anchoredPosition.y -= rowSpacing * static_cast<float>(i);
    if (Object* label = row->Find("Label"))
      SetText(label->GetComponent<Text>(), ControlLabel(control));
    KeyRow keys{ButtonAt(*row, "First"), ButtonAt(*row, "Second")};
    for (int place = 0; place < 2; ++place) {
      Button* b = place == 0 ? keys.first : keys.second;
      if (!b) continue;
      b->object().setName(name + std::to_string(place + 1));
      // `control` and `place` are captured by value because both are loop variables that are gone
      // when the click comes.
      OnClick(b, [this, control, place] { Listen(control, place); });
    }
    keyRows_.push_back(keys);
  }
}

void ControlsPanel::OnEnable() {
  SettingsPanel::OnEnable();
  Say("");
  Refresh();
}

void ControlsPanel::OnDisable() {
  // Closing the panel in the middle of a wait must release the keyboard capture and the suspended
  // navigation, or both would outlast the panel.
  StopListening();
  SettingsPanel::OnDisable();
}

void ControlsPanel::OnFrame() {
  SettingsPanel::OnFrame();
  // The press that started the wait may still read as pressed in that same frame, so polling
  // begins one frame later.
  if (!listening_ || engine().time().frameCount() == listenFrame_) return;
  // The keyboard is captured: Escape and Return here come from a gamepad (Start, B).
  if (KeyDown(Key::Escape) || KeyDown(Key::Return)) {
    StopListening();
    Say("");
    Refresh();
    return;
  }
  const Key key = engine().input().keyboardKeyPressedIn(&object());
  if (key != Key::Unknown) Take(key);
}

// Starts the wait for one place (0 or 1) of a control. Clearing swapOffered_ makes an offer from
// an earlier wait void, so a swap needs two presses within the same wait.
void ControlsPanel::Listen(Control control, int place) {
  listening_ = true;
  control_ = control;
  place_ = place;
  listenFrame_ = engine().time().frameCount();
  swapOffered_ = Key::Unknown;
  awaiting = std::string(ControlName(control)) + " " + std::to_string(place + 1);
  engine().input().SetKeyboardCaptured(true);
  if (navigation_) navigation_->Suspend(true);
  Refresh();
  Say("Press a key for " + std::string(ControlLabel(control)) +
      " (Escape keeps it, Backspace leaves it empty)");
}

// Undoes what Listen set up. It does nothing when no wait is on, so OnDisable, Commit and
// ResetToDefaults can call it without checking first.
void ControlsPanel::StopListening() {
  if (!listening_) return;
  listening_ = false;
  awaiting.clear();
  swapOffered_ = Key::Unknown;
  engine().input().SetKeyboardCaptured(false);
  if (navigation_) navigation_->Suspend(false);
}

// Decides what the awaited key does. Escape and Backspace are handled first, so neither can be
// bound here. A refused key or a swap offer returns without stopping the wait, and the next press
// comes back to this method.
void ControlsPanel::Take(Key key) {
  const std::string label(ControlLabel(control_));
  KeyTable table = KeysInForce(engine().input());
  // A reference into the local table: edits through it change nothing in force until Commit.
  ControlKeys& mine = KeysOf(table, control_);
  if (key == Key::Escape) {
    StopListening();
    Say("");
    Refresh();
    return;
  }
  if (key == Key::Backspace) {
    // 1 - place_ is the control's other place (0 gives 1, 1 gives 0). If that one is empty too,
    // clearing this one would leave the control without a key.
    if (KeyAt(mine, 1 - place_) == Key::Unknown) {
      Say(label + " needs a key: press one (Escape keeps it)");
      return;
    }
    KeyAt(mine, place_) = Key::Unknown;
    Commit(table);
    Say(label + ": " + KeysLabel(mine));
    return;
  }
  // Looked up before PutKey changes the table, so the closing message can still name the control
  // that held the key.
  const KeyUse use = UseOf(table, key, control_);
  if (use.kind == KeyUse::Kind::Fixed) {
    Say(KeyLabel(key) + " " + std::string(use.fixedUse) + ": press another key");
    return;
  }
  // The first press of another control's key only records the offer; the same key again passes
  // this test and swaps. Pressing a different taken key in between replaces the offer, so that key
  // then needs its own second press.
  if (use.kind == KeyUse::Kind::OtherControl && swapOffered_ != key) {
    swapOffered_ = key;
    Say(KeyLabel(key) + " is " + std::string(ControlLabel(use.control)) + "'s key: press " +
        KeyLabel(key) + " again to swap the two, or another key");
    return;
  }
  PutKey(table, control_, place_, key);
  Commit(table);
  std::string said = label + ": " + KeysLabel(KeysOf(table, control_));
  if (use.kind == KeyUse::Kind::OtherControl)
    said += "; " + std::string(ControlLabel(use.control)) + ": " +
            KeysLabel(KeysOf(table, use.control));
  Say(said);
}

// The wait ends before Refresh runs, so the row shows its new key instead of \"...\".
void ControlsPanel::Commit(const KeyTable& table) {
  StopListening();
  Input& input = engine().input();
  ApplyKeys(input, table);
  if (Prefs* prefs = engine().services().prefs) StoreKeys(*prefs, table);
  Refresh();
}

void ControlsPanel::StepSensitivity(int direction) {
  Input& input = engine().input();
  const int now = SensitivityPercent(input);
  // The settings work in whole percent and Input in a factor: 100 with a step of 10 upwards
  // becomes 110 and is set as 1.1. At either limit the clamp keeps the value there.
  const int next =
      std::clamp(now + direction * sensitivityStep, kMinMouseSensitivity, kMaxMouseSensitivity);
  input.SetLook(static_cast<float>(next) / 100, input.lookInverted());
  if (Prefs* prefs = engine().services().prefs) StoreLook(*prefs, next, input.lookInverted());
  Refresh();
}

void ControlsPanel::ToggleInvertLook() {
  Input& input = engine().input();
  input.SetLook(input.lookSensitivity(), !input.lookInverted());
  if (Prefs* prefs = engine().services().prefs)
    StoreLook(*prefs, SensitivityPercent(input), input.lookInverted());
  Refresh();
}

void ControlsPanel::ResetToDefaults() {
  StopListening();
  Input& input = engine().input();
  input.SetLook(static_cast<float>(kDefaultMouseSensitivity) / 100, false);
  if (Prefs* prefs = engine().services().prefs) StoreLook(*prefs, kDefaultMouseSensitivity, false);
  // Commit comes after the look settings are reset because its Refresh redraws those too. The
  // message follows last.
  Commit(DefaultKeyTable());
  Say("Every control has its default keys again");
}

void ControlsPanel::Refresh() {
  const Input& input = engine().input();
  for (std::size_t i = 0; i < keyRows_.size(); ++i) {
    const Control control = kAllControls[i];
    const ControlKeys keys = input.KeysOf(control);
    for (int place = 0; place < 2; ++place) {
      // Only the place being waited for shows \"...\"; an empty place shows \"-\".
      const bool waiting = listening_ && control == control_ && place == place_;
      const Key key = place == 0 ? keys.first : keys.second;
      SetButtonLabel(place == 0 ? keyRows_[i].first : keyRows_[i].second, waiting ? "..."
                                                                          : key == Key::Unknown
                                                                              ? "-"
                                                                              : KeyLabel(key));
    }
  }
  sensitivity = SensitivityPercent(input);
  invertedLook = input.lookInverted();
  SetText(sensitivityValue, std::to_string(sensitivity) + "%");
  SetButtonLabel(invertLook, invertedLook ? "On" : "Off");
}

void ControlsPanel::Say(std::string text) {
  status = std::move(text);
  SetText(message, status);
}

}  // namespace bg
