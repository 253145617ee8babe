// One soak run: the bot's script played by the game program headless, watched by SoakChecks,
// then the store reopened from disk and compared with what was last written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "soak/bot/soak_checks.h"

namespace bg::soak {

struct SoakOptions {
  std::string content;  // the content folder (scene files tell the bot what it may do)
  std::string scene;    // empty: the ride scene when there is one, else BikeLab
  // A scene file to play instead (the bot's abilities still come from `scene`'s file).
  std::string sceneFile;
  bool crashFirst = false;  // the bot opens with eight seconds of pedalling straight ahead
  double seconds = 600;     // game time
  uint64_t seed = 1;
  std::string folder;  // scratch: the script and the data folder go here
  SoakLimits limits;
};

struct SoakResult {
  std::string scene;
  int exitCode = -1;
  std::vector<std::string> failures;  // from the checks, then from reading the store back
  long frames = 0;
  float largestStretch = 0;
  double memoryGrowthMb = 0;
  double wallSeconds = 0;
  std::size_t keysWritten = 0;
  int crashes = 0;
};

std::string SoakScene(const std::string& content, const std::string& asked);
// The arguments of the game program for this soak (script written to the folder).
std::vector<std::string> SoakArguments(const SoakOptions& options);
SoakResult RunSoak(const SoakOptions& options);

}  // namespace bg::soak
