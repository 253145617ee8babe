/*
 * Plays the game once inside the calling process and gathers what came of it. SoakArguments turns
 * the options into a command line, which RunSoak parses to build the Game before attaching the
 * checks and the bot to its engine. Once Run returns, the results are copied out and the recorded
 * writes are compared with a newly opened store and with the files.
 */
#include "soak/bot/soak_run.h"

#include <chrono>
#include <filesystem>

#include "app/command_line.h"
#include "app/game.h"
#include "engine/prefs/sqlite_prefs.h"

namespace bg::soak {

std::string SoakScene(const std::string& content, const std::string& asked) {
  if (!asked.empty()) return asked;
  return std::filesystem::exists(content + "/scenes/Ride.json") ? "Ride" : "BikeLab";
}

std::vector<std::string> SoakArguments(const SoakOptions& o) {
  const std::string scene = SoakScene(o.content, o.scene);
  std::filesystem::create_directories(o.folder + "/data");
  // A scene file wins over the scene name. std::to_string writes 600 seconds as 600.000000.
  std::vector<std::string> args = {"--headless",
                                   "--scene",
                                   o.sceneFile.empty() ? scene : o.sceneFile,
                                   "--seconds",
                                   std::to_string(o.seconds),
                                   "--data-dir",
                                   o.folder + "/data",
                                   "--seed",
                                   std::to_string(o.seed),
                                   "--content",
                                   o.content};
  if (o.touch) args.push_back("--touch");
  args.insert(args.end(), o.extraArguments.begin(), o.extraArguments.end());
  return args;
}

SoakResult RunSoak(const SoakOptions& o) {
  SoakResult result;
  // Holds the scene's name even when a sceneFile is what gets played.
  result.scene = SoakScene(o.content, o.scene);
  Options options;
  std::string error;
  if (!ParseCommandLine(SoakArguments(o), options, error)) {
    // exitCode stays -1 and frames 0, since no game was started.
    result.failures.push_back("arguments: " + error);
    return result;
  }
  // Declared ahead of the checks and the bot so that it outlives them: the checks keep a reference
  // to its engine.
  Game game(options);
  {
    SoakChecks checks(game.engine(), o.limits);
    SoakBot bot(game.engine(), o.seed, o.touch);
    bot.LogMoves(o.logMoves);
    if (o.crashFirst) bot.OpenWith(Move::Crash);
    game.SetLiveInput(&bot);
    const auto start = std::chrono::steady_clock::now();
    result.exitCode = game.Run();
    result.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.failures = checks.failures();
    result.frames = checks.framesChecked();
    result.largestStretch = checks.largestStretch();
    result.memoryGrowthMb = checks.memoryGrowthMb();
    result.keysWritten = checks.prefs().written.size();
    result.crashes = checks.crashes();
    result.moves = bot.moves();
    result.outcomes = bot.outcomes();
    result.summary = bot.Summary();
    // The bot ends with this block, before the game does, so the game must not keep the pointer.
    game.SetLiveInput(nullptr);
    // What the game saved at exit, read by a store of its own from the file.
    std::string log;
    SqlitePrefs reopened(o.folder + "/data", [&](std::string_view line) { log += line; });
    const std::string wrong = checks.prefs().Mismatch(reopened);
    if (!wrong.empty()) result.failures.push_back("store on disk after the run: " + wrong);
    // A line logged by the reopened store counts as a failure even when the values match.
    if (!log.empty()) result.failures.push_back("store on disk after the run: " + log);
    const std::string files = checks.device().Mismatch();
    if (!files.empty()) result.failures.push_back("files after the run: " + files);
  }
  return result;
}

}  // namespace bg::soak
