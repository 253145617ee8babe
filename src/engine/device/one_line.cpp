/*
 * Copies text byte by byte, turning control bytes into visible escapes: a newline between a and b
 * gives a\x0Ab.
 */
#include "engine/device/one_line.h"

#include <cstdio>

namespace bg {

std::string OneLine(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control characters.
    auto byte = static_cast<unsigned char>(ch);
    if ((byte < 0x20 && ch != '\t') || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace bg
