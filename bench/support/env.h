// Settings of a long benchmark run from the environment (BG_SOAK_MINUTES=240 ...).
#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace bg::bench {

inline double EnvNumber(const char* name, double fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtod(v, nullptr) : fallback;
}

// The variable's words, split at spaces.
inline std::vector<std::string> EnvWords(const char* name) {
  const char* v = std::getenv(name);
  std::vector<std::string> words;
  std::istringstream in(v ? v : "");
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

}  // namespace bg::bench
