/*
 * Drives the tutorial's message from trigger events: entering shows the first text, a button press
 * while inside swaps in the second, and leaving hides it and destroys the zone. Each handler first
 * passes IsPlayer, which also guarantees a live tutorial, so the handlers use that pointer
 * unchecked.
 */
#include "game_flow/hint_management.h"

#include "game_flow/controls_tutorial.h"
#include "platform/physics.h"
#include "touch_input/virtual_input.h"

namespace bg {
namespace {

constexpr std::string_view kTutorialTag = "GameController";

}  // namespace

void HintManagement::Describe(Fields<HintManagement>& f) {
  using H = HintManagement;
  f("message", &H::message)("message2", &H::message2);
  f("changeMessageButton", &H::changeMessageButton)("player", &H::player);
  f("hintShown", &H::hintShown)("tutorial", &H::tutorial);
}

void HintManagement::OnCreate() {
  player = scene().FindWithTag(ControlsTutorial::kPlayerTag);
  Object* controller = scene().FindWithTag(kTutorialTag);
  tutorial = controller ? controller->GetComponent<ControlsTutorial>() : nullptr;
}

bool HintManagement::IsPlayer(const Collider& other) const {
  // The collider must sit on the player object itself; one on a child object does not count. If
  // the player or the tutorial was not found at creation, the zone stays silent.
  return player && &other.object() == player && tutorial && tutorial->alive();
}

// A second collider of the player entering does not start the message again.
void HintManagement::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other) || hintShown) return;
  tutorial->SetShowMsg(true);
  tutorial->SetMessage(message);
  hintShown = true;
}

void HintManagement::OnTriggerStay(Collider& other) {
  if (message2.empty() || !IsPlayer(other)) return;
  if (VirtualInput::GetButtonDown(changeMessageButton)) tutorial->SetMessage(message2);
}

void HintManagement::OnTriggerLeave(Collider& other) {
  if (!IsPlayer(other)) return;
  tutorial->SetShowMsg(false);
  // Destroys the whole zone object, trigger included, so coming back cannot show the hint again.
  engine().Destroy(&object());
}

}  // namespace bg
