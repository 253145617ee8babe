/*
 * Runs a table of paths through ReadRegularFile with a limit of 100 bytes: a small file is read,
 * while an oversized one, a device, a pipe, a folder and a missing path each give a message with
 * the reason.
 */
#include "engine/device/regular_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "support/temp_folder.h"

namespace bg {
namespace {

TEST(ReadRegularFile, ReadsAFileWithinTheLimitAndNothingElse) {
  test::TempFolder dir;
  std::ofstream(dir / "ok.json") << "[1, 2]";
  // One byte over the limit.
  std::ofstream(dir / "big.json") << std::string(101, ' ');
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* expected;  // empty: read
  };
  const Case cases[] = {
      {dir / "ok.json", ""},
      {dir / "big.json", "big.json: larger than the limit of 100 bytes"},
      {"/dev/zero", "/dev/zero: is not a regular file"},
      {dir / "pipe", "pipe: is not a regular file"},  // would wait for a writer forever
      {dir.path(), ": is a folder"},
      {dir / "none.json", "none.json: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string text = "unchanged", error;
    bool ok = ReadRegularFile(c.path, 100, text, error);
    EXPECT_EQ(ok, *c.expected == '\0') << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // A refused path leaves the caller's text untouched, with no partly read content in it.
    EXPECT_EQ(text, ok ? "[1, 2]" : "unchanged");
  }
}

}  // namespace
}  // namespace bg
