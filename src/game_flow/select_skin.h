// The skin shop: sells skins for the wallet's money, remembers owned skins in the preference
// store, and falls back to a rewarded advertisement when the player cannot pay.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class AdManager;

class SelectSkin : public Component {
 public:
  AdManager* AdManagerST = nullptr;
  std::vector<Object*> skins;       // per skin: shown (a cover) while the skin is not owned
  Object* buttoAds = nullptr;       // shown when a purchase falls back to an advertisement
  std::vector<float> custodointem;  // price of each skin in money, whole numbers
  std::vector<Object*> wornMarks;   // optional, per skin: shown while that skin is worn

  // Covers follow the stored ownership, the marks the skin worn.
  void Atualizar();
  // An owned skin k is put on without a charge (pressed again while worn, taken off); one not
  // owned is bought and put on or, short of money, the offer of a rewarded advertisement shows
  // (the advertisement starts loading, and plays only from the offer's button) and which skin
  // was wanted is recorded.
  void saveSkin(int k);
  // Marks every skin as not owned; the covers change at the next Atualizar.
  void DeletarSaveSkin();

  void OnStart() override;

  static void Describe(Fields<SelectSkin>& f);
  static bool Validate(const SelectSkin& shop, std::string& where, std::string& error);

 private:
  // The whole-number price of skin k, or nothing (logged) when there is none.
  std::optional<int> Price(int k) const;
  void Wear(int k);
  void OfferAdvertisement(int k);
  void Log(std::string_view line) const;
};

}  // namespace bg
