/*
 * Makes the game-flow code reachable by name: component types go into the registry passed in, and
 * operations go into UiActions under "Type.Method" strings. RegisterGameFlowTypes is the way in;
 * it adds the types, runs one helper for each group of actions and ends by handing the same
 * registry to RegisterRideTypes. Each action is a small function taking the target component and
 * an int, which is dropped where the method has no use for it.
 */
#include "game_flow/register_game_flow_types.h"

#include "game_flow/ad_manager.h"
#include "game_flow/bicycle_livery.h"
#include "game_flow/bicycle_reset.h"
#include "game_flow/carregar_moto.h"
#include "game_flow/ciclo.h"
#include "game_flow/color_persistence.h"
#include "game_flow/day_night_detect.h"
#include "game_flow/dinheiro_carteira.h"
#include "game_flow/fall_guard.h"
#include "game_flow/livery.h"
#include "game_flow/menu_camera_fit.h"
#include "game_flow/menu_escape.h"
#include "game_flow/paint_color_binding.h"
#include "game_flow/panel_toggle.h"
#include "game_flow/portrait_layout.h"
#include "game_flow/register_ride_types.h"
#include "game_flow/rewarded_ad_label.h"
#include "game_flow/select_moto.h"
#include "game_flow/select_skin.h"
#include "game_flow/wallet_label.h"
#include "platform/ui.h"

namespace bg {
namespace {

// The int is passed on unchanged for the wallet to interpret: "DinheiroCarteira.Dinheiro" with 50
// calls Dinheiro(50).
void RegisterWalletActions() {
  using W = DinheiroCarteira;
  UiActions::Register<W>("DinheiroCarteira.Dinheiro", [](W& w, int v) { w.Dinheiro(v); });
  UiActions::Register<W>("DinheiroCarteira.Diamantes", [](W& w, int v) { w.Diamantes(v); });
  UiActions::Register<W>("DinheiroCarteira.LiberarSkin", [](W& w, int v) { w.LiberarSkin(v); });
  UiActions::Register<W>("DinheiroCarteira.trocadiamantes",
                         [](W& w, int v) { w.trocadiamantes(v); });
}

// These ignore the int and work from the menu's own state: the arrows move selectedBikeIndex one
// step and stop at either end of the list.
void RegisterBikeMenuActions() {
  using S = SelectMoto;
  UiActions::Register<S>("SelectMoto.RightArrowButton", [](S& s, int) { s.RightArrowButton(); });
  UiActions::Register<S>("SelectMoto.LeftArrowButton", [](S& s, int) { s.LeftArrowButton(); });
  UiActions::Register<S>("SelectMoto.SelectMotoButton", [](S& s, int) { s.SelectMotoButton(); });
  // Stores nothing itself: a bicycle merely on display becomes the saved choice only through
  // SelectMotoButton.
  UiActions::Register<S>("SelectMoto.PlayGame", [](S& s, int) { s.PlayGame(); });
  UiActions::Register<S>("SelectMoto.QuitGame", [](S& s, int) { s.QuitGame(); });
}

void RegisterAdActions() {
  using A = AdManager;
  UiActions::Register<A>("AdManager.ShowBanner", [](A& a, int) { a.ShowBanner(); });
  UiActions::Register<A>("AdManager.HideBanner", [](A& a, int) { a.HideBanner(); });
  UiActions::Register<A>("AdManager.ShowInterstitial", [](A& a, int) { a.ShowInterstitial(); });
  UiActions::Register<A>("AdManager.WatchAd", [](A& a, int) { a.WatchAd(); });
}

void RegisterSkinShopActions() {
  using S = SelectSkin;
  // The int tells the skins apart, so one action serves a whole row of buttons: a button carrying
  // 3 calls saveSkin(3).
  UiActions::Register<S>("SelectSkin.saveSkin", [](S& s, int k) { s.saveSkin(k); });
  UiActions::Register<S>("SelectSkin.Atualizar", [](S& s, int) { s.Atualizar(); });
  UiActions::Register<S>("SelectSkin.DeletarSaveSkin", [](S& s, int) { s.DeletarSaveSkin(); });
}

// Show and Hide give the same result however often they are pressed, while Toggle depends on the
// panel's current state, so two presses cancel out.
void RegisterPanelActions() {
  using P = PanelToggle;
  UiActions::Register<P>("PanelToggle.Toggle", [](P& p, int) { p.Toggle(); });
  UiActions::Register<P>("PanelToggle.Show", [](P& p, int) { p.Show(); });
  UiActions::Register<P>("PanelToggle.Hide", [](P& p, int) { p.Hide(); });
}

}  // namespace

void RegisterGameFlowTypes(ComponentRegistry& components) {
  // The wallet and WalletLabel are registered with the same explicit execution order; the other
  // components here take the default.
  components.Add<DinheiroCarteira>("DinheiroCarteira", ExecutionOrder::kWallet);
  components.Add<SelectMoto>("SelectMoto");
  components.Add<CarregarMoto>("CarregarMoto");
  components.Add<Ciclo>("Ciclo");
  components.Add<DayNightDetect>("DayNightDetect");
  components.Add<AdManager>("AdManager");
  components.Add<SelectSkin>("SelectSkin");
  components.Add<PaintColorBinding>("PaintColorBinding");
  components.Add<ColorPersistence>("ColorPersistence");
  components.Add<WalletLabel>("WalletLabel", ExecutionOrder::kWallet);
  components.Add<PanelToggle>("PanelToggle");
  components.Add<MenuCameraFit>("MenuCameraFit");
  components.Add<MenuEscape>("MenuEscape");
  components.Add<PortraitLayout>("PortraitLayout");
  components.Add<BicycleReset>("BicycleReset");
  components.Add<BicycleLivery>("BicycleLivery");
  components.Add<RewardedAdLabel>("RewardedAdLabel");
  // Livery is an asset and not a component, so it goes into the global AssetRegistry and not into
  // the registry passed in.
  AssetRegistry::Get().Add<Livery>("Livery");
  components.Add<FallGuard>("FallGuard");
  UiActions::Register<BicycleReset>("BicycleReset.ResetBicycle",
                                    [](BicycleReset& r, int) { r.ResetBicycle(); });
  RegisterWalletActions();
  RegisterBikeMenuActions();
  RegisterAdActions();
  RegisterSkinShopActions();
  RegisterPanelActions();
  // Included here, so a caller of this function must not also call RegisterRideTypes, which would
  // register the ride types twice.
  RegisterRideTypes(components);
}

}  // namespace bg
