#include "game_flow/menu_escape.h"

#include "platform/color_picker.h"
#include "platform/input.h"

namespace bg {

void MenuEscape::Describe(Fields<MenuEscape>& f) {
  f("panels", &MenuEscape::panels)("picker", &MenuEscape::picker);
}

// The claim follows what is open with a frame's delay at most: the key a player presses after
// seeing a panel open finds it claimed. Under a modal layer (the challenges panel, an
// advertisement) the key is the layer's, which closes itself.
void MenuEscape::OnFrame() {
  Input* input = engine().services().input;
  if (!input) return;
  // A layer that this very press shut (an advertisement closes on Escape before the menu's
  // turn) had the key: the menu beneath keeps what it has open.
  const bool layerHadTheKey = layerOpen_;
  layerOpen_ = input->modalOpen();
  if (claimed_ && !layerHadTheKey && input->GetKeyDownFor(this, Key::Escape)) CloseTopmost();
  Claim(*input, AnythingOpen(*input));
}

void MenuEscape::OnDisable() {
  if (Input* input = engine().services().input) Claim(*input, false);
}

bool MenuEscape::AnythingOpen(const Input& input) const {
  if (input.modalOpen()) return true;
  for (const Object* panel : panels)
    if (panel && panel->alive() && panel->activeSelf()) return true;
  return picker && picker->alive() && picker->controlsShown;
}

void MenuEscape::CloseTopmost() {
  for (Object* panel : panels) {
    if (panel && panel->alive() && panel->activeSelf()) {
      panel->SetActive(false);
      return;
    }
  }
  if (picker && picker->alive()) picker->ShowControls(false);
}

// Claims count: only the claim made here is given back.
void MenuEscape::Claim(Input& input, bool on) {
  if (on == claimed_) return;
  if (on)
    input.ClaimKey(Key::Escape);
  else
    input.UnclaimKey(Key::Escape);
  claimed_ = on;
}

}  // namespace bg
