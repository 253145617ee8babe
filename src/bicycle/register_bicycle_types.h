#pragma once

#include "platform/engine.h"

namespace bg {

// BicycleController, MobileButtonHandler and SuspensionManager.
void RegisterBicycleTypes(ComponentRegistry& components);

}  // namespace bg
