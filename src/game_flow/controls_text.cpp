/*
 * Rewrites the label on the same object only when the version from ControlNames differs from the
 * one last shown; without ControlNames the raw text is set once at start.
 */
#include "game_flow/controls_text.h"

#include "game_flow/control_names.h"
#include "platform/ui.h"

namespace bg {

void ControlsText::Describe(Fields<ControlsText>& f) {
  f("text", &ControlsText::text);
}

void ControlsText::OnStart() {
  label_ = GetComponent<Text>();
  names_ = ControlNames::Of(scene());
  if (label_ && !names_) label_->text = text;
}

void ControlsText::OnFrame() {
  if (!label_ || !names_) return;
  const uint64_t version = names_->version();
  if (version == shown_) return;
  shown_ = version;
  names_->Expand(text, label_->text);
}

}  // namespace bg
