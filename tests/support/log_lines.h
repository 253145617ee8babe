// Checks on the log lines that a subsystem under test wrote.
#pragma once

#include <string>
#include <vector>

namespace bg::test {

inline bool AnyLineContains(const std::vector<std::string>& lines, const std::string& fragment) {
  for (const auto& line : lines) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

}  // namespace bg::test
