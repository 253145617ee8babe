/*
 * Becomes the input's modal layer when enabled and leaves it when disabled or destroyed. Close
 * only sets a flag; OnAfterFrame acts on it by deactivating the object.
 */
#include "settings/settings_panel.h"

#include "platform/input.h"

namespace bg {

void SettingsPanel::Close() {
  closing_ = true;
}

void SettingsPanel::OnEnable() {
  closing_ = false;
  layer_ = engine().services().input;
  if (layer_) layer_->OpenModal(this, &object());
}

void SettingsPanel::OnDisable() {
  LeaveLayer();
}

void SettingsPanel::OnDestroy() {
  LeaveLayer();
}

void SettingsPanel::LeaveLayer() {
  if (layer_) layer_->CloseModal(this);
  // Forgotten once closed, so that OnDestroy after OnDisable does not close it twice.
  layer_ = nullptr;
}

bool SettingsPanel::KeyDown(Key key) const {
  return layer_ && layer_->GetKeyDownFor(this, key);
}

void SettingsPanel::OnFrame() {
  if (keepsEscape() || !layer_) return;
  if (KeyDown(Key::Escape) || layer_->GetKeyboardKeyDownIn(&object(), Key::Escape)) Close();
}

void SettingsPanel::OnAfterFrame() {
  if (closing_) object().SetActive(false);
}

}  // namespace bg
