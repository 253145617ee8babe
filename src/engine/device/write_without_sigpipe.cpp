/*
 * Blocks SIGPIPE for the calling thread, writes everything, removes the SIGPIPE its own write left
 * pending, then restores the thread's mask.
 */
#include "engine/device/write_without_sigpipe.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace bg {
namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool WriteWithoutSigpipe(int fd, std::string_view bytes) {
  sigset_t pipeOnly, previous, pending;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous);
  // A SIGPIPE pending from elsewhere is left for whoever it was meant for.
  sigemptyset(&pending);
  sigpending(&pending);
  // A second SIGPIPE merges with a pending one, so taking it would swallow the earlier signal too.
  const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
  const bool written = WriteAll(fd, bytes);
  const int error = errno;
  if (!written && error == EPIPE && !pendingBefore) {
    // The zero timeout takes the signal without waiting. It must be gone before the mask is
    // restored, or it would be delivered then.
    const timespec now{};
    while (sigtimedwait(&pipeOnly, nullptr, &now) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  errno = error;
  return written;
}

}  // namespace bg
