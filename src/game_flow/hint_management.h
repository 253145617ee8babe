// A hint zone: a trigger volume that shows its message while the walking character is inside,
// switches to a second message at the press of a named button, and goes away when the character
// leaves, so each zone speaks once per scene.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class ControlsTutorial;

class HintManagement : public Component {
 public:
  std::string message;
  std::string message2;             // empty: no second message
  std::string changeMessageButton;  // input name of the button that switches to message2

  void OnCreate() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override;
  void OnTriggerLeave(Collider& other) override;

  static void Describe(Fields<HintManagement>& f);

 private:
  bool IsPlayer(const Collider& other) const;

  Object* player = nullptr;              // tagged "Player", found at creation
  bool hintShown = false;                // the message has been shown once
  ControlsTutorial* tutorial = nullptr;  // on the "GameController", found at creation
};

}  // namespace bg
