/*
 * Derives skin ownership and the worn skin from the preference store on each call, caching
 * nothing.
 */
#include "game_flow/skins.h"

#include "game_flow/pref_keys.h"
#include "platform/prefs.h"

namespace bg::skins {

bool Owned(const Prefs& prefs, int skin) {
  if (skin < 0) return false;
  return prefs.GetInt(pref_keys::kSkinsLiberadas) == 1 ||
         prefs.GetString(pref_keys::SkinKey(skin)) == pref_keys::kSkinOwned;
}

int Worn(const Prefs& prefs) {
  const int stored = prefs.GetInt(pref_keys::kSkinEquipada);
  return stored > 0 && Owned(prefs, stored - 1) ? stored - 1 : kNone;
}

// Stored one higher so that 0 can mean none: skin 2 is kept as 3, and Worn subtracts the 1.
void Wear(Prefs& prefs, int skin) {
  prefs.SetInt(pref_keys::kSkinEquipada, skin < 0 ? 0 : skin + 1);
}

}  // namespace bg::skins
