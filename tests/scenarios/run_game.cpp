/*
 * Starts a program as a child process whose data lives in the runner's temporary folder, then
 * reports how it ended, what it printed and how much memory it took. A run is a Start followed by
 * a Wait on the pid it returned. Runs of one GameRunner share the folder: saved data carries over
 * to the next run, while each Start empties output.txt, so wait for one run before starting
 * another.
 */
#include "run_game.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

extern char** environ;

namespace bg::testing {

namespace {

bool Has(const std::vector<std::string>& args, const char* arg) {
  return std::find(args.begin(), args.end(), arg) != args.end();
}

// This environment, except that runs which render (a window, or screenshots) skip the leak
// check of a sanitizer build: Mesa's software driver leaves a few blocks behind at exit.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& args) {
  const bool renders = !Has(args, "--headless") || Has(args, "--screenshot");
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (renders && std::string_view(*e).starts_with("ASAN_OPTIONS=")) continue;
    env.emplace_back(*e);
  }
  // The inherited value is left out above because a repeated name leaves open which one the child
  // reads. With abort_on_error a memory error ends in SIGABRT, which Wait reports as 128 + 6 =
  // 134.
  if (renders) env.emplace_back("ASAN_OPTIONS=detect_leaks=0:abort_on_error=1");
  return env;
}

}  // namespace

long LineCount(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

std::vector<std::string> SandboxArgs(std::vector<std::string> extra) {
  std::vector<std::string> args = {"--headless", "--frames", "3", "--scene", "Sandbox"};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

GameRunner::GameRunner() : dir_(folder_.path()) {}
GameRunner::~GameRunner() = default;

int GameRunner::Start(const std::vector<std::string>& args) const {
  return Start(BG_BINARY_DIR "/bikegame", "", args);
}

int GameRunner::Start(const std::string& program, const std::string& cwd,
                      const std::vector<std::string>& args) const {
  return Start(program, cwd, args, Streams{});
}

int GameRunner::Start(const std::string& program, const std::string& cwd,
                      const std::vector<std::string>& args, Streams streams) const {
  std::vector<std::string> all = {program, "--data-dir", Path("data")};
  all.insert(all.end(), args.begin(), args.end());
  // argv points into the strings of `all`, so it is filled only once `all` has stopped growing.
  std::vector<char*> argv;
  for (auto& a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);

  std::string outFile = Path("output.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // The child carries these actions out in the order they are added: both outputs go to
  // output.txt, then a given stream replaces its own. With only streams.err set, standard output
  // still reaches the file.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (streams.out >= 0) posix_spawn_file_actions_adddup2(&actions, streams.out, 1);
  if (streams.err >= 0) posix_spawn_file_actions_adddup2(&actions, streams.err, 2);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  std::vector<std::string> env = ChildEnvironment(args);
  std::vector<char*> envp;
  for (auto& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  // The program meets SIGPIPE as from a shell, whatever this test process does with it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // A signal ignored here would stay ignored across exec; the set above counts only with this
  // flag.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  // posix_spawn returns the error number itself; the -1 makes Wait skip the reaping.
  if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

RunResult GameRunner::Wait(int pid) const {
  RunResult result;
  if (pid > 0) {
    int status = 0;
    rusage usage{};
    // Blocks until the child ends and reaps it, so each pid is waited for once. The usage is this
    // child's alone, with ru_maxrss in kilobytes on Linux.
    wait4(pid, &status, 0, &usage);
    result.peakKilobytes = usage.ru_maxrss;
    // As in a shell, a child killed by SIGKILL (9) gives 137; -1 is left for one that never
    // started.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::ifstream in(Path("output.txt"));
  std::stringstream text;
  text << in.rdbuf();
  result.output = text.str();
  return result;
}

RunResult GameRunner::Run(const std::vector<std::string>& args) const {
  return Wait(Start(args));
}

RunResult GameRunner::RunProgram(const std::string& program, const std::string& cwd,
                                 const std::vector<std::string>& args) const {
  return Wait(Start(program, cwd, args));
}

RunResult GameRunner::RunWithStreams(const std::vector<std::string>& args, Streams streams) const {
  return Wait(Start(BG_BINARY_DIR "/bikegame", "", args, streams));
}

bool GameRunner::HasFileStartingWith(const std::string& folder, const std::string& prefix) const {
  // With an error code, a folder the game has not made yet counts as empty instead of throwing, so
  // RunAndAct can poll for it from the start.
  std::error_code ec;
  for (const auto& entry :
       std::filesystem::directory_iterator(folder.empty() ? dir_ : Path(folder), ec)) {
    if (entry.path().filename().string().starts_with(prefix)) return true;
  }
  return false;
}

RunResult GameRunner::RunAndSignal(const std::vector<std::string>& args, int signal,
                                   const std::string& prefix) const {
  return RunAndAct(args, "", prefix, [signal](int pid) { kill(pid, signal); });
}

RunResult GameRunner::RunAndAct(const std::vector<std::string>& args, const std::string& folder,
                                const std::string& prefix,
                                const std::function<void(int pid)>& act) const {
  int pid = Start(args);
  // Polls without a deadline of its own: CTest's timeout ends a run that never gets there.
  auto running = [pid] {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;  // WNOWAIT: Wait still reaps it
  };
  // A matching file left by an earlier run in the same folder ends this wait at once.
  while (pid > 0 && !HasFileStartingWith(folder, prefix) && running())
    usleep(10000);
  // The loop also stops when the child ends first, and then `act` is not called.
  if (pid > 0 && running()) act(pid);
  return Wait(pid);
}

void GameRunner::WriteFile(const std::string& name, const std::string& text) const {
  std::ofstream(Path(name)) << text;
}

std::vector<std::string> GameRunner::ReadLines(const std::string& name) const {
  std::ifstream in(Path(name));
  std::vector<std::string> lines;
  // A final newline adds no empty entry, so 120 trace lines give 120 entries; a missing file gives
  // none.
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

}  // namespace bg::testing
