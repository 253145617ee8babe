// Wall-clock cost of each frame, split by phase, kept for the last kCapacity frames. It only
// watches: nothing in the simulation reads it, so timed runs stay deterministic. Recording and
// summing never allocate.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

namespace bg {

enum class FramePhase { Physics, Components, Animation, Rendering, Whole };
inline constexpr std::size_t kFramePhaseCount = 5;

struct PhasePercentiles {
  double median = 0, p95 = 0, p99 = 0;  // milliseconds
};

class FrameTimer {
 public:
  static constexpr std::size_t kCapacity = 4096;
  using Clock = std::chrono::steady_clock;

  // Measures from construction to destruction into `phase`; a null timer reads no clock.
  class Scope {
   public:
    Scope(FrameTimer* timer, FramePhase phase) : timer_(timer), phase_(phase) {
      if (timer_) start_ = Clock::now();
    }
    ~Scope() {
      if (timer_) timer_->Add(phase_, Clock::now() - start_);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    FrameTimer* timer_;
    FramePhase phase_;
    Clock::time_point start_;
  };

  void BeginFrame();
  // Stores the frame's phases and its whole length since BeginFrame.
  void EndFrame();
  void Add(FramePhase phase, Clock::duration spent);

  std::uint64_t framesTimed() const { return framesTimed_; }
  // Over the frames kept (the last kCapacity); zeros before the first frame ends.
  PhasePercentiles Percentiles(FramePhase phase) const;

 private:
  std::array<std::array<float, kCapacity>, kFramePhaseCount> samples_{};  // milliseconds
  std::array<Clock::duration, kFramePhaseCount> current_{};
  Clock::time_point frameStart_{};
  std::uint64_t framesTimed_ = 0;
  mutable std::array<float, kCapacity> sorted_{};
};

// The process's peak resident memory in kilobytes (VmHWM), 0 where the system does not say.
long PeakMemoryKilobytes();

}  // namespace bg
