// Messages are one line each: user text quoted in them (arguments, file contents, keys) has its
// control characters escaped as \xNN, so a newline in an argument cannot start a second line.
#pragma once

#include <string>
#include <string_view>

namespace bg {

// `text` with every control character but tab written as \xNN.
std::string OneLine(std::string_view text);

}  // namespace bg
