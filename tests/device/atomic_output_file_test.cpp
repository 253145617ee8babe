/*
 * Checks that an output file replaces its target only as a whole. New text stays out of the target
 * until Commit, and Abandon or a failed write leaves the old text in place. Counting the folder's
 * entries shows whether a temporary file was left behind.
 */
#include "engine/device/atomic_output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/file_text.h"
#include "support/temp_folder.h"

namespace bg {
namespace {

std::size_t FilesIn(const std::string& folder) {
  auto it = std::filesystem::directory_iterator(folder);
  return static_cast<std::size_t>(std::distance(begin(it), end(it)));
}

// Lowers the file size limit for the scope: writes past it fail with EFBIG, as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // The default action of SIGXFSZ ends the process; only when it is ignored does the write
    // return an error that can be tested.
    signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lower = saved_;
    // Only the soft limit goes down. A process may raise that again up to its hard limit, which
    // the destructor relies on.
    lower.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lower);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, SIG_DFL);
  }

 private:
  rlimit saved_{};
};

TEST(AtomicOutputFile, TheTargetChangesOnlyOnCommit) {
  test::TempFolder dir;
  std::string target = dir / "out.txt";
  std::ofstream(target) << "previous";
  AtomicOutputFile file;
  std::string error;
  ASSERT_TRUE(file.Open(target, error)) << error;
  ASSERT_TRUE(file.Write("new ", error) && file.Write("content", error)) << error;
  EXPECT_EQ(test::FileText(target), "previous") << "an unfinished output leaves the old file";
  ASSERT_TRUE(file.Commit(error)) << error;
  EXPECT_EQ(test::FileText(target), "new content");
  EXPECT_EQ(FilesIn(dir.path()), 1u) << "no temporary file stays behind";

  // The same object is opened again after its Commit, so one instance can serve several outputs in
  // turn.
  ASSERT_TRUE(file.Open(target, error) && file.Write("abandoned", error));
  file.Abandon();
  EXPECT_EQ(test::FileText(target), "new content");
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(AtomicOutputFile, EveryFailureNamesTheFileAndKeepsThePreviousContent) {
  test::TempFolder dir;
  std::string target = dir / "out.txt";
  std::ofstream(target) << "previous";
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    std::string path;
    std::size_t bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"/dev/full", 1, "/dev/full: is not a regular file"},
      {dir / "folder", 1, "folder: is a folder"},
      {dir / "missing/out.txt", 1, "missing/out.txt: cannot write: no folder"},
      {target, 1 << 20, "out.txt: write failed: File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    FileSizeLimit limit(4096);
    std::string error;
    // Only the last case, with 1048576 bytes, meets the 4096-byte limit; the others write a single
    // byte and fail because of their path.
    EXPECT_FALSE(AtomicOutputFile::WriteWhole(c.path, std::string(c.bytes, 'x'), error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
  EXPECT_EQ(test::FileText(target), "previous");
  // The two entries are out.txt and the folder made above.
  EXPECT_EQ(FilesIn(dir.path()), 2u) << "the temporary file of the failed write is gone";
}

}  // namespace
}  // namespace bg
