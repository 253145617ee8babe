// Runs the bikegame program as a scripted check would, in a temporary folder of its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace bg::testing {

// Newlines in a program's output: one-line messages stay one line.
long LineCount(const std::string& text);
// A three-frame headless Sandbox run with `extra` arguments added.
std::vector<std::string> SandboxArgs(std::vector<std::string> extra);

struct RunResult {
  int exitCode = -1;
  std::string output;      // stdout and stderr
  long peakKilobytes = 0;  // the child's peak resident memory (VmHWM)
};

class GameRunner {
 public:
  // Descriptors for the child's standard output and error instead of output.txt (-1: keep).
  struct Streams {
    int out = -1;
    int err = -1;
  };

  GameRunner();
  ~GameRunner();
  const std::string& dir() const { return dir_; }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // Runs build/bikegame with `args` (plus --data-dir in the temporary folder).
  RunResult Run(const std::vector<std::string>& args) const;
  // The same with another copy of the program (an installed one), started in the folder `cwd`.
  RunResult RunProgram(const std::string& program, const std::string& cwd,
                       const std::vector<std::string>& args) const;
  // The same, sending `signal` once a file whose name starts with `prefix` appears in dir().
  RunResult RunAndSignal(const std::vector<std::string>& args, int signal,
                         const std::string& prefix) const;
  // The same, calling `act` with the child's pid instead once a file whose name starts with
  // `prefix` appears in `folder` (below dir(); "" for dir() itself); the run then goes on.
  RunResult RunAndAct(const std::vector<std::string>& args, const std::string& folder,
                      const std::string& prefix, const std::function<void(int pid)>& act) const;
  // The same with standard output and error going elsewhere (pipes, say).
  RunResult RunWithStreams(const std::vector<std::string>& args, Streams streams) const;
  void WriteFile(const std::string& name, const std::string& text) const;
  std::vector<std::string> ReadLines(const std::string& name) const;

  // For a test that drives the game while it runs: starts it (the child's pid, or -1) and
  // later waits for its end.
  int Start(const std::vector<std::string>& args) const;
  RunResult Wait(int pid) const;

 private:
  int Start(const std::string& program, const std::string& cwd,
            const std::vector<std::string>& args) const;
  int Start(const std::string& program, const std::string& cwd,
            const std::vector<std::string>& args, Streams streams) const;
  bool HasFileStartingWith(const std::string& folder, const std::string& prefix) const;

  test::TempFolder folder_;
  std::string dir_;
};

}  // namespace bg::testing
