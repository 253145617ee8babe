#include "game_flow/pause_toggle.h"

#include "platform/input.h"
#include "platform/ui.h"

namespace bg {

void PauseToggle::Describe(Fields<PauseToggle>& f) {
  f.Required("panel", &PauseToggle::panel);
}

void PauseToggle::OnEnable() {
  if (Input* input = engine().services().input) {
    input->ClaimKey(Key::Escape);
    claimed_ = true;
  }
}

// Claims count, so only a claim this component made is given back.
void PauseToggle::OnDisable() {
  SetModal(false);
  if (!claimed_) return;
  if (Input* input = engine().services().input) input->UnclaimKey(Key::Escape);
  claimed_ = false;
}

void PauseToggle::OnDestroy() {
  SetModal(false);
}

// The panel may also be shut by its own buttons' scene data: the layer follows it. An open
// dropdown's list is the top layer: Escape closes it and leaves the panel open.
void PauseToggle::OnFrame() {
  const Input* input = engine().services().input;
  if (input && input->GetKeyDownFor(this, Key::Escape)) {
    Ui* ui = engine().services().ui;
    if (!(open() && ui && ui->CloseOpenList())) Toggle();
  }
  if (modalInput_ && !open()) SetModal(false);
}

void PauseToggle::SetModal(bool on) {
  if (on && !modalInput_) {
    modalInput_ = engine().services().input;
    if (modalInput_) modalInput_->OpenModal(this, panel);
  } else if (!on && modalInput_) {
    modalInput_->CloseModal(this);
    modalInput_ = nullptr;
  }
}

bool PauseToggle::open() const {
  return panel && panel->alive() && panel->activeSelf();
}

void PauseToggle::Toggle() {
  if (open())
    Close();
  else
    Open();
}

void PauseToggle::Open() {
  if (!panel || !panel->alive()) return;
  panel->SetActive(true);
  SetModal(true);
}

void PauseToggle::Close() {
  if (panel && panel->alive()) panel->SetActive(false);
  SetModal(false);
}

}  // namespace bg
