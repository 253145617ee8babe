// A whole file's bytes as text ("" when it cannot be read), for checks of what a program wrote.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace bg::test {

inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace bg::test
