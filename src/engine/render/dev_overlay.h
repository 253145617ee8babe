// The developer overlay: frame time, physics steps, draw statistics and a few watched values,
// drawn with Dear ImGui when visible (F1 in a window).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/core/engine_hook.h"
#include "engine/core/frame_timer.h"
#include "engine/render/renderer.h"
#include "platform/engine.h"

namespace bg {

class DevOverlay {
 public:
  static constexpr std::size_t kWatchSlots = 8;

  bool visible() const { return visible_; }
  void setVisible(bool on) { visible_ = on; }
  void Toggle() { visible_ = !visible_; }

  // A watched value shown as "label: value" in `slot` (0..kWatchSlots-1); out-of-range slots are
  // ignored. Strings keep their capacity, so updating a slot each frame does not allocate.
  void SetWatch(std::size_t slot, std::string_view label, std::string_view value);
  void ClearWatches();
  // Frame-time percentiles per phase and the peak memory, shown while set.
  void setFrameTimer(const FrameTimer* timer) { timer_ = timer; }

  // Inside an ImGui frame.
  void Draw(float frameSeconds, int physicsSteps, const RenderStats& stats,
            const RenderSettings& settings) const;

 private:
  struct Watch {
    std::string label, value;
  };
  // Sorting the kept frames and reading the peak memory are redone a few times a second.
  void RefreshTimings() const;
  void DrawTimings() const;

  std::array<Watch, kWatchSlots> watches_;
  bool visible_ = false;
  const FrameTimer* timer_ = nullptr;
  mutable std::array<PhasePercentiles, kFramePhaseCount> timings_{};
  mutable long peakKilobytes_ = 0;
  mutable std::uint64_t refreshedAt_ = 0;
};

// Counts the fixed physics steps of each frame for the overlay: add it to the engine's hooks.
class StepCounter final : public EngineHook {
 public:
  void BeforePhysicsStep(float) override { ++running_; }
  void AfterPhysicsSteps(float) override {
    lastFrame_ = running_;
    running_ = 0;
  }
  int stepsLastFrame() const { return lastFrame_; }

 private:
  int running_ = 0, lastFrame_ = 0;
};

}  // namespace bg
