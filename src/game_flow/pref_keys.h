// Every key the game keeps in the preference store, in one place. Integer values are 32-bit
// signed; a missing key reads as 0 or empty text. Nothing deletes a key.
#pragma once

#include <string>
#include <string_view>

namespace bg::pref_keys {

// Integer: money balance. Written by the wallet's Dinheiro, read when a wallet starts.
inline constexpr std::string_view kMoney = "money";
// Integer: diamond balance. Written by the wallet's Diamantes, read when a wallet starts.
inline constexpr std::string_view kDiamantes = "diamantes";
// Integer: index of the selected bicycle (bike menu writes; menu and ride-scene loader read).
inline constexpr std::string_view kIdBike = "IdBike";
// Integer: how many entries of the bicycle lock table are stored.
inline constexpr std::string_view kIdUnlockLength = "IdUnlock.Length";
// Integer per bicycle i (IdUnlockKey): lock flag, non-zero locked, 0 unlocked.
inline constexpr std::string_view kIdUnlockPrefix = "IdUnlock";
// Text per skin i (SkinKey): the skin is owned exactly when it holds kSkinOwned.
inline constexpr std::string_view kSkinPrefix = "skin";
inline constexpr std::string_view kSkinOwned = "active";
inline constexpr std::string_view kSkinReset = "desativado";
// Text: kind of reward the shop waits for (kRewardSkin); nothing reads it back.
inline constexpr std::string_view kRecompensa = "recompensa";
inline constexpr std::string_view kRewardSkin = "liberItem";
// Integer: skin index the pending reward is for; nothing reads it back.
inline constexpr std::string_view kSkinID = "skinID";
// Integer: quality level index the player chose.
inline constexpr std::string_view kQuality = "Quality";
// Integers: the day clock's hour (0-23) and minute (0-59), written every physics step.
inline constexpr std::string_view kHora = "hora";
inline constexpr std::string_view kMinuto = "minuto";
// Text per colour save name (ColorKey): "#RRGGBBAA", preference-store strategy only.
inline constexpr std::string_view kColorPrefix = "FCP_sc_";
// Integer, default 0: the best combo total ever. Written by TrickTracker when a combo ends above
// it, read by TrickTracker at start.
inline constexpr std::string_view kBestCombo = "bestCombo";
// Integer, default 0: 1 once the first double flip has paid its diamond. Written by TrickTracker
// when it pays it, read by TrickTracker at start.
inline constexpr std::string_view kDoubleFlipDiamond = "doubleFlipDiamond";
// Integer per riding hint name (RidingHintKey), default 0: 1 once that hint has been shown.
// Written by RidingHints when it shows the hint, read by RidingHints at start.
inline constexpr std::string_view kRidingHintPrefix = "ridingHint.";

// Indexed keys: the index in plain decimal, no leading zeros.
inline std::string IdUnlockKey(int i) {
  return std::string(kIdUnlockPrefix) + std::to_string(i);
}
inline std::string SkinKey(int i) {
  return std::string(kSkinPrefix) + std::to_string(i);
}
inline std::string ColorKey(std::string_view saveName) {
  return std::string(kColorPrefix) + std::string(saveName);
}
inline std::string RidingHintKey(std::string_view name) {
  return std::string(kRidingHintPrefix) + std::string(name);
}

}  // namespace bg::pref_keys
