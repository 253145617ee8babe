/*
 * Picks the folder the game's content is read from and returns its resolved path, or an empty
 * string with the reason in `error`. FindContentFolder goes through the sources in order and
 * CheckContentFolder decides whether a folder qualifies. A folder named by the option or the
 * variable is final: if it fails the check, the search ends there and does not fall back to the
 * folders next to the program.
 */
#include "app/content_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/device/one_line.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

// A content folder holds at least its scenes; the rest (templates, sounds...) is optional for a
// test's minimal folder, and what is missing is reported by the load that needs it.
bool CheckContentFolder(const fs::path& folder, std::string& why) {
  std::error_code ec;
  const fs::file_status status = fs::status(folder, ec);
  if (ec || !fs::exists(status)) {
    why = "no such folder";
    return false;
  }
  if (!fs::is_directory(status)) {
    why = "not a folder";
    return false;
  }
  if (!fs::is_directory(folder / "scenes", ec)) {
    why = "not a content folder (it has no scenes/ folder)";
    return false;
  }
  // Opening the folder shows that it can be listed; is_directory also succeeds on one without read
  // permission.
  fs::directory_iterator probe(folder / "scenes", ec);
  if (ec) {
    why = "cannot read its scenes/ folder: " + ec.message();
    return false;
  }
  return true;
}

// Resolves symbolic links and ".."; if that fails, the absolute path is tidied by text alone.
std::string Canonical(const fs::path& folder) {
  std::error_code ec;
  fs::path canonical = fs::canonical(folder, ec);
  return ec ? fs::absolute(folder, ec).lexically_normal().string() : canonical.string();
}

std::string Named(const std::string& folder, const char* source, std::string& error) {
  std::string why;
  if (CheckContentFolder(folder, why)) return Canonical(folder);
  error = std::string(source) + " " + OneLine(folder) + ": " + why;
  return "";
}

}  // namespace

std::string ProgramPath() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? "" : self.string();
}

std::string FindContentFolder(const std::optional<std::string>& given,
                              const std::string& programPath, std::string& error) {
  if (given) {
    if (given->empty()) {
      error = "--content: the folder name is empty";
      return "";
    }
    return Named(*given, "--content", error);
  }
  // An empty variable counts as unset, whereas an empty --content above is an error.
  if (const char* env = std::getenv("BIKEGAME_CONTENT"); env && *env)
    return Named(env, "BIKEGAME_CONTENT", error);
  if (programPath.empty()) {
    error = "content: cannot tell where the program is; give the content folder with --content DIR";
    return "";
  }
  // For /opt/game/bin/bikegame the candidates are /opt/game/share/bikegame, then
  // /opt/game/bin/content.
  const fs::path bin = fs::path(programPath).parent_path();
  const fs::path candidates[] = {(bin / ".." / "share" / "bikegame").lexically_normal(),
                                 bin / "content"};
  std::string why, firstBroken;
  for (const fs::path& folder : candidates) {
    if (CheckContentFolder(folder, why)) return Canonical(folder);
    std::error_code ec;
    // Remembers the first candidate that exists but fails the check, since its reason helps more
    // than saying that neither was found. It is used only if no later candidate passes.
    if (firstBroken.empty() && fs::exists(folder, ec))
      firstBroken = OneLine(folder.string()) + ": " + why;
  }
  error = firstBroken.empty()
              ? "content: no content folder next to the program " + OneLine(programPath) +
                    " (neither " + OneLine(candidates[0].string()) + " nor " +
                    OneLine(candidates[1].string()) + "); give it with --content DIR"
              : "content " + firstBroken + "; give another with --content DIR";
  return "";
}

}  // namespace bg
