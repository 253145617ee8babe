#include "engine/device/termination.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bg {
namespace {

// Each case runs in a child, since the handlers are process-wide and a second signal kills.
int RunInChild(int signal, int count) {
  pid_t pid = fork();
  if (pid == 0) {
    InstallTerminationFlag();
    if (TerminationRequested()) _exit(10);
    for (int i = 0; i < count; ++i)
      raise(signal);
    _exit(TerminationRequested() ? 0 : 11);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

TEST(TerminationFlag, FirstSignalSetsTheFlagSecondEndsTheProcess) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    EXPECT_EQ(RunInChild(signal, 1), 0) << "the process keeps running with the flag set";
    EXPECT_EQ(RunInChild(signal, 2), -signal);
  }
}

}  // namespace
}  // namespace bg
