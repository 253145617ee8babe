// Writing to a descriptor whose reader may be gone (the terminal's pipe into `less` or `head`,
// a log collector that stopped): a closed pipe fails the write with EPIPE instead of raising
// SIGPIPE, whose default action would end the program in the middle of the run.
#pragma once

#include <string_view>

namespace bg {

// Writes all of `bytes` to `fd`, retrying short and interrupted writes. False when a write
// failed, with errno set (EPIPE: nobody reads any more). SIGPIPE is held back for the calling
// thread only, and for this write only; one the write raised is taken and dropped.
bool WriteWithoutSigpipe(int fd, std::string_view bytes);

}  // namespace bg
