/*
 * Takes the label's scene text as the pattern once, at creation, since OnFrame then overwrites
 * that text whenever the shown names differ.
 */
#include "settings/keys_in_text.h"

#include "platform/ui.h"

namespace bg {

void KeysInText::OnCreate() {
  text_ = GetComponent<Text>();
  if (text_) pattern_ = text_->text;
  names_ = ControlNames::Of(scene());
}

void KeysInText::OnFrame() {
  if (!text_ || !text_->alive()) return;
  const std::string& shown = shown_.For(pattern_, names_, engine().input());
  if (text_->text != shown) text_->text = shown;
}

}  // namespace bg
