#include "game_flow/register_game_flow_types.h"

#include "game_flow/ciclo.h"
#include "game_flow/day_night_detect.h"
#include "game_flow/dinheiro_carteira.h"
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

}  // namespace

void RegisterGameFlowTypes(ComponentRegistry& components) {
  components.Add<DinheiroCarteira>("DinheiroCarteira");
  components.Add<Ciclo>("Ciclo");
  components.Add<DayNightDetect>("DayNightDetect");
  RegisterWalletActions();
}

}  // namespace bg
