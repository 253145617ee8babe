// ImGui windows that only show something over the game (the developer overlay, the notice bar):
// no frame, never focused or clicked, sized to what they hold, not kept in imgui.ini.
#pragma once

#include <imgui.h>

namespace bg {

inline constexpr ImGuiWindowFlags kDisplayOnlyWindow =
    ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
    ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;

}  // namespace bg
