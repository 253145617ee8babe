/*
 * Draws an ImGui window with frame figures, renderer counts, phase timings and watched values.
 * Draw does nothing while hidden; otherwise it prints the figures passed in, then calls
 * DrawTimings, which needs a timer and shows percentiles cached by RefreshTimings, and ends with
 * the watches. Those are kept from frame to frame, so a watch stays on screen until its slot is
 * overwritten or cleared.
 */
#include "engine/render/dev_overlay.h"

#include <imgui.h>

#include "engine/render/display_only_window.h"

namespace bg {
namespace {
const char* ShadowName(ShadowMode mode) {
  switch (mode) {
    case ShadowMode::None:
      return "none";
    case ShadowMode::Hard:
      return "hard";
    case ShadowMode::Soft:
      return "soft";
  }
  return "?";
}
constexpr std::uint64_t kRefreshFrames = 20;
// Indexed by FramePhase value, so the order here must follow that enum.
constexpr const char* kPhaseNames[kFramePhaseCount] = {"physics", "components", "animation",
                                                       "rendering", "frame"};
}  // namespace

void DevOverlay::RefreshTimings() const {
  const std::uint64_t frames = timer_->framesTimed();
  // With refreshedAt_ at 40, counts 41 to 59 reuse the cached figures and 60 recomputes them. A
  // count below refreshedAt_, as after a switch to another timer, recomputes at once; 0 means
  // nothing is cached yet.
  if (frames >= refreshedAt_ && frames - refreshedAt_ < kRefreshFrames && refreshedAt_ != 0) return;
  refreshedAt_ = frames;
  for (std::size_t p = 0; p < kFramePhaseCount; ++p)
    timings_[p] = timer_->Percentiles(static_cast<FramePhase>(p));
  peakKilobytes_ = PeakMemoryKilobytes();
}

void DevOverlay::DrawTimings() const {
  if (!timer_) return;
  RefreshTimings();
  ImGui::Text("%-10s %7s %7s %7s ms", "", "median", "p95", "p99");
  for (std::size_t p = 0; p < kFramePhaseCount; ++p) {
    ImGui::Text("%-10s %7.2f %7.2f %7.2f", kPhaseNames[p], timings_[p].median, timings_[p].p95,
                timings_[p].p99);
  }
  ImGui::Text("peak memory %.1f MB", static_cast<double>(peakKilobytes_) / 1024.0);
}

void DevOverlay::SetWatch(std::size_t slot, std::string_view label, std::string_view value) {
  if (slot >= kWatchSlots) return;
  watches_[slot].label.assign(label);
  watches_[slot].value.assign(value);
}

void DevOverlay::ClearWatches() {
  for (Watch& w : watches_) {
    w.label.clear();
    w.value.clear();
  }
}

void DevOverlay::Draw(float frameSeconds, int physicsSteps, const RenderStats& stats,
                      const RenderSettings& settings) const {
  if (!visible_) return;
  ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.6f);
  if (ImGui::Begin("Developer overlay", nullptr, kDisplayOnlyWindow)) {
    const float ms = frameSeconds * 1000;
    ImGui::Text("frame %.2f ms (%.0f fps)", ms, frameSeconds > 0 ? 1 / frameSeconds : 0.0f);
    ImGui::Text("physics steps %d", physicsSteps);
    ImGui::Text("draw calls %d, meshes %d, casters %d", stats.drawCalls, stats.meshesDrawn,
                stats.shadowCasters);
    ImGui::Text("quality %d, shadows %s", settings.qualityLevel, ShadowName(stats.shadows));
    DrawTimings();
    for (const Watch& w : watches_) {
      if (!w.label.empty()) ImGui::Text("%s: %s", w.label.c_str(), w.value.c_str());
    }
  }
  // ImGui needs End after every Begin, even when Begin returned false for a collapsed or clipped
  // window.
  ImGui::End();
}

}  // namespace bg
