/*
 * Collects the time spent in each phase of a frame and turns the kept frames into percentiles.
 * BeginFrame clears the running sums, Add accumulates into them, and EndFrame writes them as
 * milliseconds into one slot of a ring. Percentiles then sorts a copy of one phase's samples.
 */
#include "engine/core/frame_timer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bg {
namespace {

std::size_t Index(FramePhase phase) {
  return static_cast<std::size_t>(phase);
}

// Nearest rank over sorted values: the smallest value at or above fraction q of them.
double Rank(const float* sorted, std::size_t count, double q) {
  // Adding just under one before truncating rounds up: 10 samples at q 0.95 give 10.499999, so
  // rank 10 and index 9.
  std::size_t rank = static_cast<std::size_t>(q * static_cast<double>(count) + 0.999999);
  rank = std::clamp<std::size_t>(rank, 1, count);
  return sorted[rank - 1];
}

}  // namespace

void FrameTimer::BeginFrame() {
  current_.fill(Clock::duration::zero());
  frameStart_ = Clock::now();
}

void FrameTimer::Add(FramePhase phase, Clock::duration spent) {
  current_[Index(phase)] += spent;
}

void FrameTimer::EndFrame() {
  // Assigned, not summed, so time added to Whole during the frame is replaced.
  current_[Index(FramePhase::Whole)] = Clock::now() - frameStart_;
  const std::size_t slot = framesTimed_ % kCapacity;
  for (std::size_t p = 0; p < kFramePhaseCount; ++p)
    samples_[p][slot] = std::chrono::duration<float, std::milli>(current_[p]).count();
  ++framesTimed_;
}

PhasePercentiles FrameTimer::Percentiles(FramePhase phase) const {
  const std::size_t count = std::min<std::uint64_t>(framesTimed_, kCapacity);
  if (count == 0) return {};
  const auto& samples = samples_[Index(phase)];
  // Sorting the ring itself would break the tie between slot and frame.
  std::copy_n(samples.begin(), count, sorted_.begin());
  std::sort(sorted_.begin(), sorted_.begin() + static_cast<std::ptrdiff_t>(count));
  return {Rank(sorted_.data(), count, 0.5), Rank(sorted_.data(), count, 0.95),
          Rank(sorted_.data(), count, 0.99)};
}

long PeakMemoryKilobytes() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return 0;
  long kilobytes = 0;
  char line[256];
  while (std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) {
      kilobytes = std::strtol(line + 6, nullptr, 10);
      break;
    }
  }
  std::fclose(status);
  return kilobytes;
}

}  // namespace bg
