/*
 * Registers the ride scene's component types in the caller's registry, then the operations its
 * buttons call by name in UiActions, which is reached statically and not passed in. The actions
 * come in two groups, mounting and pausing. Only SetQualityLevel uses the int that comes with a
 * press.
 */
#include "game_flow/register_ride_types.h"

#include "game_flow/control_names.h"
#include "game_flow/controls_tutorial.h"
#include "game_flow/drop_down_settings.h"
#include "game_flow/enter.h"
#include "game_flow/freio.h"
#include "game_flow/hint_management.h"
#include "game_flow/menu_pause.h"
#include "game_flow/outrojogos.h"
#include "game_flow/parked_bicycle.h"
#include "game_flow/pause_toggle.h"
#include "game_flow/spawn_beside_bicycle.h"
#include "platform/ui.h"

namespace bg {
namespace {

// Enter and freio are separate components, and each name reaches a method of just one of them.
void RegisterMountActions() {
  UiActions::Register<Enter>("Enter.EntrarMoto", [](Enter& e, int) { e.EntrarMoto(); });
  UiActions::Register<Enter>("Enter.SairMoto", [](Enter& e, int) { e.SairMoto(); });
  UiActions::Register<freio>("freio.Sairfreios", [](freio& f, int) { f.Sairfreios(); });
  UiActions::Register<freio>("freio.Entrarfreios", [](freio& f, int) { f.Entrarfreios(); });
}

void RegisterPauseActions() {
  using M = MenuPause;
  UiActions::Register<M>("MenuPause.ReturnToMenu", [](M& m, int) { m.ReturnToMenu(); });
  UiActions::Register<M>("MenuPause.LoadScene", [](M& m, int) { m.LoadScene(); });
  using S = DropDownSettings;
  // The int is the chosen level's index: 2 calls SetQualityLevel(2).
  UiActions::Register<S>("DropDownSettings.SetQualityLevel",
                         [](S& s, int index) { s.SetQualityLevel(index); });
  UiActions::Register<S>("DropDownSettings.SomVoid", [](S& s, int) { s.SomVoid(); });
  UiActions::Register<S>("DropDownSettings.SombraVoid", [](S& s, int) { s.SombraVoid(); });
  UiActions::Register<outrojogos>("outrojogos.linkSend", [](outrojogos& o, int) { o.linkSend(); });
  using P = PauseToggle;
  // Toggle goes by whether the panel is active at that moment. Repeating Open or Close is
  // harmless: PauseToggle takes the modal layer only if it does not hold it, and gives it back
  // only if it does.
  UiActions::Register<P>("PauseToggle.Toggle", [](P& p, int) { p.Toggle(); });
  UiActions::Register<P>("PauseToggle.Open", [](P& p, int) { p.Open(); });
  UiActions::Register<P>("PauseToggle.Close", [](P& p, int) { p.Close(); });
}

}  // namespace

void RegisterRideTypes(ComponentRegistry& components) {
  components.Add<Enter>("Enter");
  components.Add<freio>("freio");
  components.Add<MenuPause>("MenuPause");
  components.Add<DropDownSettings>("DropDownSettings");
  components.Add<outrojogos>("outrojogos");
  components.Add<PauseToggle>("PauseToggle");
  components.Add<ControlsTutorial>("ControlsTutorial");
  components.Add<HintManagement>("HintManagement");
  // Needs no button action: it works from its frame callback and the player's mode switches.
  components.Add<ParkedBicycle>("ParkedBicycle");
  components.Add<ControlNames>("ControlNames");
  components.Add<SpawnBesideBicycle>("SpawnBesideBicycle");
  RegisterMountActions();
  RegisterPauseActions();
}

}  // namespace bg
