/*
 * Declares the call that registers camera components and their UI actions.
 */
#pragma once

#include "platform/engine.h"

namespace bg {

void RegisterCameraTypes(ComponentRegistry& components);

}  // namespace bg
