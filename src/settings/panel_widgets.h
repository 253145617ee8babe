// Small helpers the settings panels share for the elements their scene data gives them.
#pragma once

#include <functional>
#include <string_view>

namespace bg {

class Button;
class Text;

// The text of a button's child "Label" (nothing when it has none).
void SetButtonLabel(Button* button, std::string_view text);
void SetText(Text* text, std::string_view value);
// Makes `action` the button's only click action.
void OnClick(Button* button, std::function<void()> action);

}  // namespace bg
