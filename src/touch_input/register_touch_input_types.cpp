/*
 * Adds the on-screen controls and the key-held button to the component registry, each under its
 * own type name and in the same execution-order group.
 */
#include "touch_input/register_touch_input_types.h"

#include "touch_input/key_button.h"
#include "touch_input/virtual_analog.h"
#include "touch_input/virtual_button.h"

namespace bg {

void RegisterTouchInputTypes(ComponentRegistry& components) {
  components.Add<VirtualButton>("VirtualButton", ExecutionOrder::kTouchControls);
  components.Add<VirtualAnalog>("VirtualAnalog", ExecutionOrder::kTouchControls);
  components.Add<KeyButton>("KeyButton", ExecutionOrder::kTouchControls);
}

}  // namespace bg
