/*
 * Declares the one call that registers the rider components.
 */
#pragma once

#include "platform/engine.h"

namespace bg {

void RegisterRiderTypes(ComponentRegistry& components);

}  // namespace bg
