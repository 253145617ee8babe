// The walking tutorial: a message at the top of the screen that fades in and out for the hint
// zones, the commands panel shown while "Submit" is held, and a marker on the character's head
// once "Fly" has been pressed seven times in the air. One per scene, on the "GameController".
// A message names controls as "{pedal}", "{hop}", "{move}" (see ControlNames), so that it shows
// the controls the player holds: the keys chosen, the gamepad or the on-screen buttons.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game_flow/control_names.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace bg {

class ControlsTutorial : public Component {
 public:
  Object* commands = nullptr;  // shown exactly while "Submit" is held
  std::string currentMessage;
  bool showMessage = false;  // fade in (true) or out (false)
  int labelWidth = 550;      // screen pixels
  int labelHeight = 100;
  int labelTop = 0;  // screen pixels above the label: room for a banner at the top
  // Optional: an interface element whose rectangle on screen the label takes, so that it
  // follows the window's size and the layout; without one the label is labelWidth by
  // labelHeight, centred labelTop below the top edge.
  Object* labelArea = nullptr;

  void SetMessage(std::string_view text) { currentMessage = text; }
  void SetShowMsg(bool show) { showMessage = show; }
  float labelAlpha() const { return labelColor.a; }

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnGui() override;
  // What the label shows: the message with its {controls} named for the input mode in use.
  const std::string& shownMessage();

  static constexpr std::string_view kSubmitButton = "Submit";
  static constexpr std::string_view kFlyButton = "Fly";
  static constexpr std::string_view kPlayerTag = "Player";
  static constexpr std::string_view kHeadMarkPath =
      "skeleton/Hips/Spine/Spine1/Spine2/Neck/Head/Head_end/mark";
  static constexpr int kAirborneFlyPressesForMark = 7;
  static constexpr float kFadePerSecond = 0.5f;

  static void Describe(Fields<ControlsTutorial>& f);

 private:
  void CheckFlyMark();
  void Fade();
  void PlaceLabel();

  Rect labelRect;          // centred at the top, from the screen width at creation
  TextStyle labelStyle;
  Color labelColor{1, 1, 1, 0};  // only alpha changes
  int airborneFlyPresses = 0;
  const ControlNames* names_ = nullptr;
  NamedControlsText shown_;  // the message with its controls named
};

}  // namespace bg
