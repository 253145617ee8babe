// The colour file's reader: any text parses without a crash, in time linear in its length, and
// what it keeps survives a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>

#include "game_flow/color_persistence.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using bg::ColorPersistence;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int skipped = 0, first = 0;
  const auto entries = ColorPersistence::ParseColorFile(text, skipped, first);
  std::unordered_set<std::string> names;
  for (const auto& e : entries) {
    // Each name once, on one line.
    if (!names.insert(e.name).second) std::abort();
    if (e.name.find_first_of("\r\n") != std::string::npos) std::abort();
  }
  if (skipped < 0 || (skipped > 0) != (first > 0)) std::abort();
  // Written and read again, the same names in the same order; written again, the same text.
  const std::string written = ColorPersistence::FormatColorFile(entries);
  const auto again = ColorPersistence::ParseColorFile(written, skipped, first);
  if (again.size() != entries.size() || skipped != 0) std::abort();
  for (std::size_t i = 0; i < again.size(); ++i) {
    if (again[i].name != entries[i].name) std::abort();
  }
  if (ColorPersistence::FormatColorFile(again) != written) std::abort();
  return 0;
}
