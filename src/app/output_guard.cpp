/*
 * Turns each path into an identity, its resolved name plus device and inode when it exists, and
 * refuses an output whose identity matches a recorded file or lies in a recorded folder. Inputs
 * and folders must be added before the outputs they are to be protected from, since AddOutput
 * compares only with what is already recorded.
 */
#include "app/output_guard.h"

#include <sys/stat.h>

#include <filesystem>

#include "engine/device/one_line.h"

namespace bg {

namespace fs = std::filesystem;

OutputGuard::Entry OutputGuard::Identify(const std::string& path, const std::string& what) {
  Entry e;
  e.what = what;
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(fs::absolute(path, ec), ec);
  e.canonical = ec ? fs::absolute(path).lexically_normal().string() : canonical.string();
  // Inside expects the separator right after the folder's name, so a trailing slash has to go; the
  // root keeps its only one.
  while (e.canonical.size() > 1 && e.canonical.back() == '/')
    e.canonical.pop_back();
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    e.exists = true;
    e.device = st.st_dev;
    e.inode = st.st_ino;
  }
  return e;
}

bool OutputGuard::Same(const Entry& a, const Entry& b) {
  // An output not created yet has no inode, so then the names decide.
  if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
  return a.canonical == b.canonical;
}

bool OutputGuard::Inside(const Entry& file, const Entry& folder) {
  const std::string& f = folder.canonical;
  // With folder /a/data, /a/data/x is inside but /a/database is not, because its next character is
  // no slash.
  return file.canonical.size() > f.size() && file.canonical.compare(0, f.size(), f) == 0 &&
         (f == "/" || file.canonical[f.size()] == '/');
}

void OutputGuard::AddInput(const std::string& path, const std::string& what) {
  if (!path.empty()) files_.push_back(Identify(path, what));
}

void OutputGuard::AddFolder(const std::string& path, const std::string& what) {
  if (!path.empty()) folders_.push_back(Identify(path, what));
}

bool OutputGuard::AddOutput(const std::string& option, const std::string& path,
                            std::string& error) {
  Entry out = Identify(path, "the " + option + " output");
  std::string clash;
  for (const Entry& f : files_) {
    if (clash.empty() && Same(out, f)) clash = "it is " + f.what;
  }
  for (const Entry& d : folders_) {
    if (clash.empty() && (Inside(out, d) || Same(out, d))) clash = "it is inside " + d.what;
  }
  if (!clash.empty()) {
    error =
        option + " " + OneLine(path) + ": refused: " + clash + ", which an output must not replace";
    return false;
  }
  files_.push_back(std::move(out));
  return true;
}

}  // namespace bg
