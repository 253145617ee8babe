/*
 * Each operation sets the panel's own active flag and does nothing once the panel is no longer
 * alive.
 */
#include "game_flow/panel_toggle.h"

namespace bg {

void PanelToggle::Toggle() {
  if (panel->alive()) panel->SetActive(!panel->activeSelf());
}

void PanelToggle::Show() {
  if (panel->alive()) panel->SetActive(true);
}

void PanelToggle::Hide() {
  if (panel->alive()) panel->SetActive(false);
}

}  // namespace bg
