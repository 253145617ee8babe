/*
 * Reads a whole regular file into memory, up to a size the caller sets. The file is opened first
 * and then examined through its descriptor, so the checks apply to the very file that is read.
 * Each failure closes the descriptor and returns a one-line reason, and `text` is replaced only
 * after a complete read.
 */
#include "engine/device/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/device/one_line.h"

namespace bg {
namespace {

// 67108864 gives "64 MiB" and 1000 gives "1000 bytes"; only whole multiples are shortened, so the
// stated limit is exact.
std::string SizeText(std::size_t bytes) {
  if (bytes % (std::size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

bool Fail(const std::string& path, const std::string& why, std::string& error) {
  error = OneLine(path) + ": " + why;
  return false;
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& text,
                     std::string& error) {
  // O_NONBLOCK: opening a named pipe must not wait for a writer; regular files ignore it.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Fail(path, std::strerror(errno), error);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Fail(path, S_ISDIR(st.st_mode) ? "is a folder" : "is not a regular file", error);
  }
  if (static_cast<std::size_t>(st.st_size) > maxBytes) {
    close(fd);
    return Fail(path, "larger than the limit of " + SizeText(maxBytes), error);
  }
  std::string content(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  // One byte more than the limit is asked for, so that a file growing while read is caught.
  char extra = 0;
  while (true) {
    // For a file of 10 bytes, reads fill the buffer until got is 10, and then one byte is
    // requested into extra. End of file there finishes the read, while a byte arriving means the
    // file grew.
    char* into = got < content.size() ? content.data() + got : &extra;
    std::size_t want = got < content.size() ? content.size() - got : 1;
    ssize_t n = read(fd, into, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      close(fd);
      return Fail(path, std::strerror(e), error);
    }
    if (n == 0) break;
    if (into == &extra) {
      close(fd);
      return Fail(path, "grew while it was read", error);
    }
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  // A file that shrank during the read ends early, and the unused zero bytes are cut off.
  content.resize(got);
  text = std::move(content);
  return true;
}

}  // namespace bg
