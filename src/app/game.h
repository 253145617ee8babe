// One run of the game: services, the first scene, the frame loop in a window or headless, the
// input script, the trace and the screenshots.
#pragma once

#include <memory>
#include <string>

#include "app/command_line.h"

namespace bg {

class Engine;

// Exit codes: 0 success, 1 any other failure, 2 bad arguments or bad input files.
enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitBadInput = 2 };

class Game {
 public:
  explicit Game(Options options);
  ~Game();
  // Runs to the end; prints one line saying what and where on failure.
  int Run();
  // For tools that watch a run from inside (the soak test adds an engine hook before Run).
  Engine& engine();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bg
