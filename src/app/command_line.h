// The bikegame command line. Bad arguments give one line saying which and why (exit code 2).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bg {

// Longest run in frames: well inside the engine's frame counter and exact as a double.
inline constexpr long kMaxFrames = 2147483647;
// Shortest frame or physics step accepted (--frame-dt, --fixed-dt); the longest is the engine's
// frame cap, Time::kMaxFrameDuration.
inline constexpr float kMinStepSeconds = 1e-4f;

struct Screenshot {
  std::string file;
  double seconds = 0;
};

struct Options {
  std::string scene;  // name, build index or .json path; empty: the first scene of the build
  bool headless = false;
  std::optional<double> seconds;
  std::optional<long> frames;
  float frameDt = 1.0f / 60;
  float fixedDt = 0.02f;
  std::string inputFile;
  std::string traceFile;
  std::string recordFile;    // the ride's recording, for scene data to play back
  std::string playbackFile;  // a recording that the scene's bicycles play instead of live input
  int traceEvery = 1;
  bool traceLive = false;  // trace lines reach the file as they are written, not at the end
  std::vector<std::string> watches;
  std::optional<std::string> dataDir;
  std::optional<std::string> contentDir;  // --content; unset: found next to the program
  std::vector<Screenshot> screenshots;
  int width = 1280, height = 720;
  bool sizeGiven = false;  // --size; otherwise a window opens at the size the player left it
  uint64_t seed = 1;
  bool touch = false;
  bool stats = false;  // frame-time percentiles and peak memory on stdout at the end
  bool quiet = false;  // the terminal shows errors only; the log file in the data folder has all
  bool version = false;
  bool help = false;
};

// False with `error` set for unknown options, missing or malformed values.
bool ParseCommandLine(const std::vector<std::string>& args, Options& options, std::string& error);
const char* UsageText();

}  // namespace bg
