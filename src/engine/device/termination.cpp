#include "engine/device/termination.h"

#include <signal.h>

#include <atomic>
#include <cerrno>

namespace bg {
namespace {

std::atomic<bool> requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");

void SetAction(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void OnTerminationSignal(int) {
  int savedErrno = errno;
  requested.store(true, std::memory_order_relaxed);
  SetAction(SIGINT, SIG_DFL);
  SetAction(SIGTERM, SIG_DFL);
  errno = savedErrno;
}

}  // namespace

void InstallTerminationFlag() {
  SetAction(SIGINT, OnTerminationSignal);
  SetAction(SIGTERM, OnTerminationSignal);
}

bool TerminationRequested() {
  return requested.load(std::memory_order_relaxed);
}

}  // namespace bg
