// Reading an input file that the user named: only a regular file of bounded size is read, so a
// device (/dev/zero), a named pipe or a folder gives an error instead of a hang or an endless
// allocation.
#pragma once

#include <cstddef>
#include <string>

namespace bg {

// Default bound for inputs read whole into memory (input scripts, scene files).
inline constexpr std::size_t kMaxInputFileBytes = std::size_t{64} << 20;

// Reads all of `path` into `text`. False with `error` = "PATH: why" (one line) when the path is
// missing, not a regular file, larger than `maxBytes` or unreadable; `text` is then unchanged.
bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text,
                     std::string& error);

}  // namespace bg
