// The walking tutorial: a message at the top of the screen that fades in and out for the hint
// zones, the commands panel shown while "Submit" is held, and a marker on the character's head
// once "Fly" has been pressed seven times in the air. One per scene, on the "GameController".
// A message names keys as "{pedal}", "{hop}", "{move}" (see KeysInForceText), so that it shows
// the keys the player chose.
#pragma once

#include <string>
#include <string_view>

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

  void SetMessage(std::string_view text) { currentMessage = text; }
  void SetShowMsg(bool show) { showMessage = show; }
  float labelAlpha() const { return labelColor.a; }

  void OnCreate() override;
  void OnFrame() override;
  void OnGui() override;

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

  KeysInForceText shown_;  // the message with "{pedal}" and the like as the keys in force
  Rect labelRect;          // centred at the top, from the screen width at creation
  TextStyle labelStyle;
  Color labelColor{1, 1, 1, 0};  // only alpha changes
  int airborneFlyPresses = 0;
};

}  // namespace bg
