/*
 * Wraps the panels' calls on labels and buttons so that null or dead ones are skipped, and writes
 * a text only when it differs from the one shown.
 */
#include "settings/panel_widgets.h"

#include <string>

#include "platform/ui.h"

namespace bg {

void SetButtonLabel(Button* button, std::string_view text) {
  if (!button || !button->alive()) return;
  if (Object* label = button->object().Find("Label")) SetText(label->GetComponent<Text>(), text);
}

void SetText(Text* text, std::string_view value) {
  if (text && text->alive() && text->text != value) text->text = value;
}

void OnClick(Button* button, std::function<void()> action) {
  if (button && button->alive()) button->ReplaceClick(std::move(action));
}

}  // namespace bg
