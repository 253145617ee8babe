/*
 * Shows the stored text in a see-through ImGui window at the bottom of the screen, submitted anew
 * on each call.
 */
#include "engine/render/notice_bar.h"

#include <imgui.h>

#include "engine/render/display_only_window.h"

namespace bg {

void NoticeBar::Draw() const {
  if (text_.empty()) return;
  const ImGuiIO& io = ImGui::GetIO();
  const float margin = 4;
  // The pivot (0.5, 1) pins the window's bottom centre, so longer text grows upwards.
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y - margin),
                          ImGuiCond_Always, ImVec2(0.5f, 1));
  ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(io.DisplaySize.x - 2 * margin, 1e6f));
  ImGui::SetNextWindowBgAlpha(0.75f);
  if (ImGui::Begin("Notice", nullptr, kDisplayOnlyWindow)) {
    ImGui::PushTextWrapPos(io.DisplaySize.x - 4 * margin);
    ImGui::TextUnformatted(text_.c_str());
    ImGui::PopTextWrapPos();
  }
  ImGui::End();
}

}  // namespace bg
