/*
 * Sells and equips skins, keeping ownership and the worn choice in the preference store rather
 * than in the component. A press goes through saveSkin, which checks the price, the wallet and
 * ownership, then ends in Wear or in OfferAdvertisement. Wear stores the choice, redraws the
 * covers and marks through Atualizar, and has BicycleLivery apply itself to the scene. Since
 * Atualizar reads everything back from the store, a change must be stored before it is called.
 */
#include "game_flow/select_skin.h"

#include <cmath>
#include <limits>

#include "game_flow/ad_manager.h"
#include "game_flow/bicycle_livery.h"
#include "game_flow/dinheiro_carteira.h"
#include "game_flow/pref_keys.h"
#include "game_flow/skins.h"
#include "game_flow/stored_values.h"
#include "platform/device.h"
#include "platform/prefs.h"

namespace bg {
namespace {

constexpr std::string_view kType = "SelectSkin";

// The upper bound, 1073741823, rounds to 1073741824 as a float, so an accepted price still
// converts to int and can be negated for the wallet without overflow. isfinite is needed because
// infinity equals its own trunc.
bool IsWholePrice(float price) {
  return std::isfinite(price) && std::trunc(price) == price && price >= 0 &&
         price <= static_cast<float>(std::numeric_limits<int>::max() / 2);
}

}  // namespace

void SelectSkin::Describe(Fields<SelectSkin>& f) {
  f.Required("AdManagerST", &SelectSkin::AdManagerST)("skins", &SelectSkin::skins);
  f.Required("buttoAds", &SelectSkin::buttoAds);
  f("custodointem", &SelectSkin::custodointem).Min(0)("wornMarks", &SelectSkin::wornMarks);
}

// Prices must match skins one to one, while wornMarks may be shorter: Atualizar treats a missing
// mark as null.
bool SelectSkin::Validate(const SelectSkin& shop, std::string& where, std::string& error) {
  if (shop.custodointem.size() != shop.skins.size()) {
    where = "/custodointem";
    error = "has " + std::to_string(shop.custodointem.size()) + " prices for " +
            std::to_string(shop.skins.size()) + " skins; give one per skin";
    return false;
  }
  for (std::size_t i = 0; i < shop.custodointem.size(); ++i) {
    if (!IsWholePrice(shop.custodointem[i])) {
      where = "/custodointem/" + std::to_string(i);
      error = "a price is a whole number of money";
      return false;
    }
  }
  return true;
}

void SelectSkin::OnStart() {
  Atualizar();
}

// Without a store no skin counts as owned, so the covers show and the marks hide; kNone is -1 and
// matches no index.
void SelectSkin::Atualizar() {
  const Prefs* prefs = engine().services().prefs;
  const int worn = prefs ? skins::Worn(*prefs) : skins::kNone;
  for (std::size_t i = 0; i < skins.size(); ++i) {
    const int skin = static_cast<int>(i);
    const bool owned = prefs && skins::Owned(*prefs, skin);
    if (skins[i] && skins[i]->alive()) skins[i]->SetActive(!owned);
    Object* mark = i < wornMarks.size() ? wornMarks[i] : nullptr;
    if (mark && mark->alive()) mark->SetActive(skin == worn);
  }
}

// Checks again what Validate checked, since custodointem is public and can change later. A
// negative k must be refused before the cast to size_t; with three prices, k = 3 is refused too.
std::optional<int> SelectSkin::Price(int k) const {
  if (k < 0 || k >= static_cast<int>(custodointem.size())) {
    LogFrom(*this, kType,
            "saveSkin: " + std::to_string(k) + " is not a skin index; nothing bought");
    return std::nullopt;
  }
  const float price = custodointem[static_cast<std::size_t>(k)];
  if (!IsWholePrice(price)) {
    LogFrom(*this, kType,
            "saveSkin: the price of skin " + std::to_string(k) +
                " is not a whole number; nothing bought");
    return std::nullopt;
  }
  return static_cast<int>(price);
}

void SelectSkin::saveSkin(int k) {
  const std::optional<int> price = Price(k);
  if (!price) return;
  DinheiroCarteira* wallet = DinheiroCarteira::dinheiro();
  if (!wallet) {
    LogFrom(*this, kType, "saveSkin: there is no wallet in the scene; nothing bought");
    return;
  }
  Prefs* prefs = engine().services().prefs;
  // Paid for once: pressing it again puts it on (or, worn, takes it off), for nothing.
  if (prefs && skins::Owned(*prefs, k)) {
    // Ownership is tested before the balance, so a player with an empty wallet can still change
    // skins.
    Wear(skins::Worn(*prefs) == k ? skins::kNone : k);
    return;
  }
  // A balance equal to the price is enough: with 500 money and a price of 500 the skin is bought,
  // with 499 the offer shows.
  if (wallet->money < *price) {
    OfferAdvertisement(k);
    return;
  }
  wallet->Dinheiro(-*price);
  if (prefs) prefs->SetString(pref_keys::SkinKey(k), pref_keys::kSkinOwned);
  Log("comprou foi gasto dinheiro" + std::to_string(*price));
  // Must follow the ownership write, because skins::Worn reports kNone for a skin that is not
  // owned and Atualizar would then mark nothing.
  Wear(k);
}

void SelectSkin::Wear(int k) {
  if (Prefs* prefs = engine().services().prefs) skins::Wear(*prefs, k);
  Log(k == skins::kNone ? std::string("skin tirada") : "skin equipada" + std::to_string(k));
  Atualizar();
  BicycleLivery::ApplyAll(scene());
}

// The offer panel asks first; the advertisement loads meanwhile, so that its button can play it.
void SelectSkin::OfferAdvertisement(int k) {
  Log("nao tem dinheiro");
  if (AdManagerST && AdManagerST->alive()) AdManagerST->LoadRewarded();
  if (buttoAds && buttoAds->alive()) buttoAds->SetActive(true);
  // No money is taken and no ownership changes here; only the kind of reward and the wanted skin
  // are noted.
  if (Prefs* prefs = engine().services().prefs) {
    prefs->SetString(pref_keys::kRecompensa, pref_keys::kRewardSkin);
    prefs->SetInt(pref_keys::kSkinID, k);
  }
}

void SelectSkin::DeletarSaveSkin() {
  Prefs* prefs = engine().services().prefs;
  // The worn entry is left in the store; skins::Worn ignores it once Owned is false for that skin.
  for (std::size_t i = 0; i < skins.size(); ++i) {
    const int index = static_cast<int>(i);
    if (prefs) prefs->SetString(pref_keys::SkinKey(index), pref_keys::kSkinReset);
    Log("skin ID:" + std::to_string(index) + " Foi Deletado");
  }
}

void SelectSkin::Log(std::string_view line) const {
  if (Device* device = engine().services().device) device->Log(line);
}

}  // namespace bg
