// Reading the game-flow values of the preference store defensively: a damaged store (text where
// a number belongs, an index the scene does not have) keeps the game running with one developer-log
// line naming the key and the component that read it.
#pragma once

#include <optional>
#include <string_view>

#include "platform/engine.h"

namespace bg {

// "<type> on '<object path>': <message>" to the developer log (nothing without a device).
void LogFrom(const Component& who, std::string_view type, std::string_view message);

// The integer stored under `key`: 0 when absent (or without a store), nothing when the key holds
// text, which is logged here in one line ending with `fallback` (what the reader does instead).
std::optional<int> ReadStoredInt(const Component& who, std::string_view type, std::string_view key,
                                 std::string_view fallback);

// The stored selected-bicycle index, or 0 (logged) when it is not an index of `bikeCount`
// bicycles.
int ReadStoredBikeIndex(const Component& who, std::string_view type, int bikeCount);

}  // namespace bg
