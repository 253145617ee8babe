#include "game_flow/menu_pause.h"

#include "game_flow/ad_manager.h"
#include "platform/ui.h"

namespace bg {

void MenuPause::Describe(Fields<MenuPause>& f) {
  f("BotaoVoltarAoMenu", &MenuPause::BotaoVoltarAoMenu)("adManagerSt", &MenuPause::adManagerSt);
  f("nomeCenaMenu", &MenuPause::nomeCenaMenu);
}

// Whatever scene data bound to the button is dropped: it only ever returns to the menu. The
// button may outlive this component (a component can be destroyed alone), hence the check.
void MenuPause::OnStart() {
  if (!BotaoVoltarAoMenu || !BotaoVoltarAoMenu->alive()) return;
  BotaoVoltarAoMenu->ReplaceClick([this] {
    if (alive()) ReturnToMenu();
  });
}

void MenuPause::ReturnToMenu() {
  engine().LoadScene(nomeCenaMenu);
}

// The advertisement service ignores the request when nothing has loaded, so no readiness check.
void MenuPause::LoadScene() {
  StartRoutine(ReloadRideRoutine());
  if (adManagerSt && adManagerSt->alive() && adManagerSt->interstitial)
    adManagerSt->interstitial->Show();
}

Routine MenuPause::ReloadRideRoutine() {
  co_await WaitSeconds{kReloadDelay};
  engine().LoadScene(kRideSceneIndex);
}

}  // namespace bg
