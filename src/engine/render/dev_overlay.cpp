#include "engine/render/dev_overlay.h"

#include <imgui.h>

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
}  // namespace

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
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoSavedSettings |
                                 ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                                 ImGuiWindowFlags_NoInputs;
  if (ImGui::Begin("Developer overlay", nullptr, flags)) {
    const float ms = frameSeconds * 1000;
    ImGui::Text("frame %.2f ms (%.0f fps)", ms, frameSeconds > 0 ? 1 / frameSeconds : 0.0f);
    ImGui::Text("physics steps %d", physicsSteps);
    ImGui::Text("draw calls %d, meshes %d, casters %d", stats.drawCalls, stats.meshesDrawn,
                stats.shadowCasters);
    ImGui::Text("quality %d, shadows %s", settings.qualityLevel, ShadowName(stats.shadows));
    for (const Watch& w : watches_) {
      if (!w.label.empty()) ImGui::Text("%s: %s", w.label.c_str(), w.value.c_str());
    }
  }
  ImGui::End();
}

}  // namespace bg
