#include "game_flow/pause_toggle.h"

#include "platform/input.h"

namespace bg {

void PauseToggle::Describe(Fields<PauseToggle>& f) {
  f.Required("panel", &PauseToggle::panel);
  f("subPanels", &PauseToggle::subPanels);
}

void PauseToggle::OnEnable() {
  if (Input* input = engine().services().input) {
    input->ClaimKey(Key::Escape);
    claimed_ = true;
  }
}

// Claims count, so only a claim this component made is given back.
void PauseToggle::OnDisable() {
  if (!claimed_) return;
  if (Input* input = engine().services().input) input->UnclaimKey(Key::Escape);
  claimed_ = false;
}

void PauseToggle::OnFrame() {
  const Input* input = engine().services().input;
  if (!input || !input->GetKeyDown(Key::Escape)) return;
  if (!CloseSubPanel()) Toggle();
}

bool PauseToggle::CloseSubPanel() {
  for (Object* sub : subPanels) {
    if (!sub || !sub->alive() || !sub->activeSelf()) continue;
    sub->SetActive(false);
    return true;
  }
  return false;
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
  if (panel && panel->alive()) panel->SetActive(true);
}

void PauseToggle::Close() {
  while (CloseSubPanel()) {
  }
  if (panel && panel->alive()) panel->SetActive(false);
}

}  // namespace bg
