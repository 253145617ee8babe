// One soak run: the bot plays the game program headless, reacting to what it shows, watched by
// SoakChecks; then the store is reopened from disk and compared with what was last written.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "soak/bot/soak_bot.h"
#include "soak/bot/soak_checks.h"

namespace bg::soak {

struct SoakOptions {
  std::string content;      // the content folder
  std::string scene;        // empty: the ride scene when there is one, else BikeLab
  std::string sceneFile;    // a scene file to play instead
  bool crashFirst = false;  // the bot opens with a ride straight at whatever is ahead
  bool touch = false;       // touch mode: on-screen stick and buttons instead of keys
  double seconds = 600;     // game time
  uint64_t seed = 1;
  std::string folder;                       // scratch: the data folder goes here
  std::vector<std::string> extraArguments;  // for the game program (a trace, say)
  bool logMoves = false;                    // each move and its game time on standard error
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
  std::array<int, kMoveCount> moves{};
  BotOutcomes outcomes;
  std::string summary;  // the bot's moves and what came of them
};

std::string SoakScene(const std::string& content, const std::string& asked);
// The arguments of the game program for this soak (the data folder is made).
std::vector<std::string> SoakArguments(const SoakOptions& options);
SoakResult RunSoak(const SoakOptions& options);

}  // namespace bg::soak
