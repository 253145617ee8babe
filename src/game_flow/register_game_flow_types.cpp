#include "game_flow/register_game_flow_types.h"

#include "game_flow/bicycle_reset.h"
#include "game_flow/carregar_moto.h"
#include "game_flow/ciclo.h"
#include "game_flow/day_night_detect.h"
#include "game_flow/dinheiro_carteira.h"
#include "game_flow/fall_guard.h"
#include "game_flow/select_moto.h"
#include "platform/ui.h"

namespace bg {
namespace {

void RegisterWalletActions() {
  using W = DinheiroCarteira;
  UiActions::Register<W>("DinheiroCarteira.Dinheiro", [](W& w, int v) { w.Dinheiro(v); });
  UiActions::Register<W>("DinheiroCarteira.Diamantes", [](W& w, int v) { w.Diamantes(v); });
  UiActions::Register<W>("DinheiroCarteira.LiberarSkin", [](W& w, int v) { w.LiberarSkin(v); });
  UiActions::Register<W>("DinheiroCarteira.trocadiamantes",
                         [](W& w, int v) { w.trocadiamantes(v); });
}

void RegisterBikeMenuActions() {
  using S = SelectMoto;
  UiActions::Register<S>("SelectMoto.RightArrowButton", [](S& s, int) { s.RightArrowButton(); });
  UiActions::Register<S>("SelectMoto.LeftArrowButton", [](S& s, int) { s.LeftArrowButton(); });
  UiActions::Register<S>("SelectMoto.SelectMotoButton", [](S& s, int) { s.SelectMotoButton(); });
  UiActions::Register<S>("SelectMoto.PlayGame", [](S& s, int) { s.PlayGame(); });
  UiActions::Register<S>("SelectMoto.QuitGame", [](S& s, int) { s.QuitGame(); });
}

}  // namespace

void RegisterGameFlowTypes(ComponentRegistry& components) {
  components.Add<DinheiroCarteira>("DinheiroCarteira", ExecutionOrder::kWallet);
  components.Add<SelectMoto>("SelectMoto");
  components.Add<CarregarMoto>("CarregarMoto");
  components.Add<Ciclo>("Ciclo");
  components.Add<DayNightDetect>("DayNightDetect");
  components.Add<BicycleReset>("BicycleReset");
  components.Add<FallGuard>("FallGuard");
  UiActions::Register<BicycleReset>("BicycleReset.ResetBicycle",
                                    [](BicycleReset& r, int) { r.ResetBicycle(); });
  RegisterWalletActions();
  RegisterBikeMenuActions();
}

}  // namespace bg
