/*
 * Lists the button's press value and direction under their names in scene data.
 */
#include "bicycle/mobile_button_handler.h"

#include "platform/ui.h"

namespace bg {

void MobileButtonHandler::Describe(Fields<MobileButtonHandler>& f) {
  f("buttonPressed", &MobileButtonHandler::buttonPressed);
  f("direction", &MobileButtonHandler::direction);
}

}  // namespace bg
