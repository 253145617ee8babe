/*
 * Writes a file through a temporary one in the same folder and swaps it in by rename. Open creates
 * the temporary file, Write gathers bytes in buffer_ and passes them on in large pieces, and
 * Commit flushes, syncs, closes and renames. Errors on the open file go through Fail, which
 * reports the step and then abandons the attempt. Two members carry the state: fd_ is non-negative
 * while the file is open, and temp_ is non-empty while there is a temporary file to remove.
 */
#include "engine/device/atomic_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/device/one_line.h"

namespace bg {
namespace {

namespace fs = std::filesystem;

// For "out/a.png" in process 42 the first call gives "out/.a.png.tmp-42-1". The process id
// separates running programs and the atomic counter separates calls within one. Staying in the
// target's folder keeps the later rename on one file system.
std::string TempPathBeside(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  fs::path target(path);
  std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(getpid()) + "-" +
                     std::to_string(++counter);
  return (target.parent_path() / name).string();
}

std::string FolderOf(const std::string& path) {
  fs::path folder = fs::path(path).parent_path();
  return folder.empty() ? "." : folder.string();
}

}  // namespace

AtomicOutputFile::~AtomicOutputFile() {
  Abandon();
}

bool AtomicOutputFile::CheckTarget(const std::string& path, std::string& error) {
  std::string why;
  struct stat st {};
  if (path.empty() || fs::path(path).filename().empty()) {
    why = "no file name";
  } else if (stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode))
      why = S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file (outputs replace files)";
  } else if (errno != ENOENT) {
    // ENOENT alone means the target may still be created, so just that case goes on to check the
    // folder.
    why = std::strerror(errno);
  } else if (stat(FolderOf(path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    why = "cannot write: no folder " + OneLine(FolderOf(path));
  }
  if (why.empty()) return true;
  error = OneLine(path) + ": " + why;
  return false;
}

bool AtomicOutputFile::Open(const std::string& path, std::string& error) {
  // An earlier uncommitted file is dropped before the new target is even checked.
  Abandon();
  if (!CheckTarget(path, error)) return false;
  path_ = path;
  temp_ = TempPathBeside(path);
  fd_ = open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    int e = errno;
    // Nothing was created here, so the name is forgotten before Fail runs; otherwise Abandon would
    // unlink a file that belongs to someone else when O_EXCL refused the name.
    temp_.clear();
    return Fail("cannot write", e, error);
  }
  buffer_.reserve(kBufferBytes);
  return true;
}

bool AtomicOutputFile::Write(std::string_view bytes, std::string& error) {
  if (fd_ < 0) return Fail("cannot write", EBADF, error);
  // With 60 KiB waiting and 10 KiB arriving, the 60 go out first and the 10 are then buffered. A
  // piece of 64 KiB or more always finds the buffer empty after this line, so assigning it below
  // loses nothing.
  if (buffer_.size() + bytes.size() > kBufferBytes && !FlushBuffer(error)) return false;
  if (bytes.size() >= kBufferBytes) {
    buffer_.assign(bytes);
    return FlushBuffer(error);
  }
  buffer_.append(bytes);
  return true;
}

bool AtomicOutputFile::FlushBuffer(std::string& error) {
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    ssize_t n = write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    // write may take only part of the data, so the loop continues with the rest. A result of zero
    // sets no errno and is reported as a full disk, which also keeps the loop from spinning.
    if (n <= 0) return Fail("write failed", n < 0 ? errno : ENOSPC, error);
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  buffer_.clear();
  return true;
}

bool AtomicOutputFile::Commit(std::string& error) {
  if (fd_ < 0) return Fail("cannot write", EBADF, error);
  if (!FlushBuffer(error)) return false;
  // The data must reach the disk before the rename, or a power loss could leave the target's name
  // on incomplete content.
  if (fsync(fd_) != 0) return Fail("sync failed", errno, error);
  int fd = fd_;
  // Cleared before close, so that Abandon cannot close the same descriptor number a second time if
  // close fails.
  fd_ = -1;
  if (close(fd) != 0) return Fail("close failed", errno, error);
  if (std::rename(temp_.c_str(), path_.c_str()) != 0) return Fail("rename failed", errno, error);
  // The temporary name no longer exists, and clearing it stops the destructor from trying to
  // unlink it.
  temp_.clear();
  // Makes the rename itself durable; the new content is in place either way.
  int dir = open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

void AtomicOutputFile::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
  buffer_.clear();
}

bool AtomicOutputFile::Fail(const char* step, int errnoValue, std::string& error) {
  // The error number arrives as a value and the text is built first, because the close and unlink
  // in Abandon may change errno.
  error = OneLine(path_) + ": " + step + ": " + std::strerror(errnoValue);
  Abandon();
  return false;
}

bool AtomicOutputFile::WriteWhole(const std::string& path, std::string_view bytes,
                                  std::string& error) {
  AtomicOutputFile file;
  return file.Open(path, error) && file.Write(bytes, error) && file.Commit(error);
}

}  // namespace bg
