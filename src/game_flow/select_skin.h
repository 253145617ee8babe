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

  // Covers follow the stored ownership.
  void Atualizar();
  // Buys skin k (again, if already owned) or, short of money, asks for a rewarded advertisement
  // and records which skin was wanted.
  void saveSkin(int k);
  // Marks every skin as not owned; the covers change at the next Atualizar.
  void DeletarSaveSkin();

  void OnStart() override;

  static void Describe(Fields<SelectSkin>& f);
  static bool Validate(const SelectSkin& shop, std::string& where, std::string& error);

 private:
  // The whole-number price of skin k, or nothing (logged) when there is none.
  std::optional<int> Price(int k) const;
  void Log(std::string_view line) const;
};

}  // namespace bg
