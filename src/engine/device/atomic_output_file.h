// An output file that appears complete or not at all: bytes go to a temporary file beside the
// target, and Commit() syncs it and renames it into place. A kill or a failed write leaves the
// previous file untouched. Every write, sync, close and rename is checked.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace bg {

class AtomicOutputFile {
 public:
  AtomicOutputFile() = default;
  ~AtomicOutputFile();  // abandons an uncommitted file
  AtomicOutputFile(const AtomicOutputFile&) = delete;
  AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

  // The target must be a regular file or not exist yet, in an existing folder: a device, pipe
  // or folder cannot be replaced by a rename. False with `error` = "PATH: why".
  static bool CheckTarget(const std::string& path, std::string& error);

  bool Open(const std::string& path, std::string& error);
  // Buffered; a failure of an earlier buffered write shows here or in Commit.
  bool Write(std::string_view bytes, std::string& error);
  bool Commit(std::string& error);
  // Removes the temporary file; the target stays as it was.
  void Abandon();
  bool isOpen() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // Open, Write and Commit in one.
  static bool WriteWhole(const std::string& path, std::string_view bytes, std::string& error);

 private:
  bool FlushBuffer(std::string& error);
  bool Fail(const char* step, int errnoValue, std::string& error);

  static constexpr std::size_t kBufferBytes = std::size_t{64} << 10;
  std::string path_, temp_;
  std::string buffer_;
  int fd_ = -1;
};

}  // namespace bg
