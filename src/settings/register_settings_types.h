#pragma once

#include "platform/engine.h"

namespace bg {

// The Controls and Display panels.
void RegisterSettingsTypes(ComponentRegistry& components);

}  // namespace bg
