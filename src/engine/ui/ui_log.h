// One place where interface problems found at run time (bad bindings, unknown options) are
// reported: the developer log when the engine has a device, standard error otherwise.
#pragma once

#include <string>
#include <string_view>

namespace bg {

class Component;

void LogUiProblem(const Component& where, std::string_view message);
// "Button on 'Canvas/Play'": the component's registered type and its object's path.
std::string DescribeUiComponent(const Component& c);

}  // namespace bg
