#include "run_game.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace bg::testing {

GameRunner::GameRunner() : dir_(folder_.path()) {}
GameRunner::~GameRunner() = default;

RunResult GameRunner::Run(const std::vector<std::string>& args) const {
  std::vector<std::string> all = {BG_BINARY_DIR "/bikegame", "--data-dir", Path("data")};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  std::string outFile = Path("output.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  RunResult result;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(outFile);
  std::stringstream text;
  text << in.rdbuf();
  result.output = text.str();
  return result;
}

void GameRunner::WriteFile(const std::string& name, const std::string& text) const {
  std::ofstream(Path(name)) << text;
}

std::vector<std::string> GameRunner::ReadLines(const std::string& name) const {
  std::ifstream in(Path(name));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace bg::testing
