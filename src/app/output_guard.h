// Keeps a run's outputs off its inputs: a --trace or --screenshot naming the scene file, the input
// script, another output, or a file in the data or content folder would destroy what the run (or
// the next one) reads, so it is refused before anything is written.
#pragma once

#include <string>
#include <vector>

namespace bg {

class OutputGuard {
 public:
  // `what` names the file in messages ("the input script").
  void AddInput(const std::string& path, const std::string& what);
  void AddFolder(const std::string& path, const std::string& what);
  // Checks `path` against every input, folder and earlier output, then records it as an output.
  // False with `error` = "OPTION PATH: ..." (one line).
  bool AddOutput(const std::string& option, const std::string& path, std::string& error);

 private:
  struct Entry {
    std::string what;
    std::string canonical;  // symbolic links and ".." resolved; a missing tail kept as given
    bool exists = false;
    unsigned long device = 0, inode = 0;  // catches hard links too
  };
  static Entry Identify(const std::string& path, const std::string& what);
  static bool Same(const Entry& a, const Entry& b);
  static bool Inside(const Entry& file, const Entry& folder);

  std::vector<Entry> files_;
  std::vector<Entry> folders_;
};

}  // namespace bg
