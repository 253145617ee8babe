// Where the game's content (scenes, templates, animations, sounds) is read from. The program
// carries no compiled-in path: it looks next to itself, so the build tree, an installed copy and
// a moved installation all work without configuration.
#pragma once

#include <optional>
#include <string>

namespace bg {

// The folder the content came from, found in this order:
//   1. `given` (the --content value), when set;
//   2. the environment variable BIKEGAME_CONTENT, when set and not empty;
//   3. <folder of the program>/../share/bikegame (the installed layout: bin/ and share/);
//   4. <folder of the program>/content (the build tree links the source's content there).
// A folder named by 1 or 2 must be a content folder; 3 and 4 are tried in turn. Returns the
// canonical path, or "" with a one-line `error` saying what is wrong and where.
std::string FindContentFolder(const std::optional<std::string>& given,
                              const std::string& programPath, std::string& error);

// The running program's own file (/proc/self/exe), or "" when the system does not say.
std::string ProgramPath();

}  // namespace bg
