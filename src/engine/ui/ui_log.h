// One place where interface problems found at run time (bad bindings, unknown options) are
// reported: the developer log when the engine has a device, standard error otherwise.
#pragma once

#include <string_view>

namespace bg {

class Component;

void LogUiProblem(const Component& where, std::string_view message);

}  // namespace bg
