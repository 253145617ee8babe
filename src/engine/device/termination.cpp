/*
 * Keeps the first SIGINT or SIGTERM in an atomic that is polled from normal code; the handler also
 * puts both signals back to their default action.
 */
#include "engine/device/termination.h"

#include <signal.h>

#include <atomic>
#include <cerrno>

namespace bg {
namespace {

std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free, "the flag is set from a signal handler");

void SetAction(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void OnTerminationSignal(int signal) {
  // The interrupted code may be about to read errno, so it is put back.
  int savedErrno = errno;
  int none = 0;
  // Only a change from 0 succeeds, so a SIGTERM after a SIGINT does not replace it.
  received.compare_exchange_strong(none, signal, std::memory_order_relaxed);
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
  return TerminationSignal() != 0;
}

int TerminationSignal() {
  return received.load(std::memory_order_relaxed);
}

}  // namespace bg
