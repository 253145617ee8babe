/*
 * Reads stored integers for components, turning unusable values into a log line and a fallback.
 * ReadStoredBikeIndex builds on ReadStoredInt and adds the range check.
 */
#include "game_flow/stored_values.h"

#include <string>

#include "game_flow/pref_keys.h"
#include "platform/device.h"
#include "platform/prefs.h"

namespace bg {

void LogFrom(const Component& who, std::string_view type, std::string_view message) {
  Device* device = who.engine().services().device;
  if (!device) return;
  device->Log(std::string(type) + " on '" + who.object().path() + "': " + std::string(message));
}

std::optional<int> ReadStoredInt(const Component& who, std::string_view type, std::string_view key,
                                 std::string_view fallback) {
  const Prefs* prefs = who.engine().services().prefs;
  // A missing store gives 0 like an absent key, not nullopt, so callers take nullopt to mean text
  // was found.
  if (!prefs) return 0;
  // GetInt reads a text value as 0, which would pass for a real value; tell them apart.
  if (prefs->HoldsText(key)) {
    LogFrom(
        who, type,
        "the stored \"" + std::string(key) + "\" is text, not a number; " + std::string(fallback));
    return std::nullopt;
  }
  return prefs->GetInt(key);
}

// With three bicycles a stored 3 or -1 is logged and becomes 0. With bikeCount 0 the result is
// still 0, so a caller must check for an empty list before indexing.
int ReadStoredBikeIndex(const Component& who, std::string_view type, int bikeCount) {
  const std::optional<int> stored = ReadStoredInt(who, type, pref_keys::kIdBike, "using bicycle 0");
  if (!stored) return 0;
  if (*stored >= 0 && *stored < bikeCount) return *stored;
  LogFrom(who, type,
          "the stored \"" + std::string(pref_keys::kIdBike) + "\" " + std::to_string(*stored) +
              " is not an index of the " + std::to_string(bikeCount) +
              " bicycles here; using bicycle 0");
  return 0;
}

}  // namespace bg
