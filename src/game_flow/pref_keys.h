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
// Integer: 1 once skins were unlocked with diamonds (the wallet's LiberarSkin): every skin is
// then owned, and the unlock button stays hidden. Written by LiberarSkin; read by the wallet at
// start, the shop and the bicycles' liveries. Absent: not unlocked.
inline constexpr std::string_view kSkinsLiberadas = "skinsLiberadas";
// Integer: the skin worn, counted from 1 (skin index + 1), whose livery the bicycles show in
// the menu and the ride; 0 or absent: none. Written by the shop (saveSkin); read by the shop and
// the bicycles' liveries, which show it only while it is owned.
inline constexpr std::string_view kSkinEquipada = "skinEquipada";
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
// Integer per time-trial course (TrialBestKey): the best counted time in milliseconds; absent or
// 0 while the course has none. Written by TimeTrial at the finish of a new best, read at start.
inline constexpr std::string_view kTrialBestPrefix = "trialBest.";
// Integer per course and gate (TrialSplitKey): milliseconds from the start gate to gate i of the
// best run (1 the first checkpoint, the last the finish). Written and read with the best time.
inline constexpr std::string_view kTrialSplitPrefix = "trialSplit.";
// Integer per challenge id (ChallengeDoneKey): 1 once the challenge is completed and its reward
// paid, which happens once. Written by Challenges; read by Challenges and the challenges panel.
inline constexpr std::string_view kChallengeDonePrefix = "challengeDone.";
// Integer per challenge id (ChallengeProgressKey): the best figure reached towards it, in the
// unit of its kind (metres, tenths of a second, points, places reached); 0 when not started.
inline constexpr std::string_view kChallengeProgressPrefix = "challengeProgress.";
// Integers: the window's width and height in screen points outside fullscreen (320-16384).
// Written by the program when the player resizes the window and by the Display panel's window
// size; read when a window opens without --size. Absent: 1280 x 720.
inline constexpr std::string_view kWindowWidth = "WindowWidth";
inline constexpr std::string_view kWindowHeight = "WindowHeight";
// Integer 0 or 1: the window fills the screen. Written by F11 and the Display panel; read when
// the game starts. Absent: 0.
inline constexpr std::string_view kFullscreen = "Fullscreen";
// Integer 0 or 1: vertical sync. Written by the Display panel; read when the game starts.
// Absent: 1.
inline constexpr std::string_view kVSync = "VSync";
// Integer: the most frames per second a window draws (15-1000), 0 for no cap. Written by the
// Display panel; read when the game starts. Absent: 0.
inline constexpr std::string_view kFrameRateCap = "FrameRateCap";
// Integer: mouse (and finger) look sensitivity in percent (10-500). Written by the Controls
// panel; read when the game starts. Absent: 100.
inline constexpr std::string_view kMouseSensitivity = "MouseSensitivity";
// Integer 0 or 1: looking up and down turned round. Written by the Controls panel; read when the
// game starts. Absent: 0.
inline constexpr std::string_view kInvertLook = "InvertLook";
// Integers 0 or 1: how the riding camera feels, each switchable in the Camera panel: a small
// shake on hard landings and crashes, a field of view that widens with speed, a look that lags a
// little behind hops and drops. Written by the Camera panel; read by CameraFeel when the ride
// starts. Absent: 1 (on).
inline constexpr std::string_view kCameraShake = "CameraShake";
inline constexpr std::string_view kSpeedFov = "SpeedFov";
inline constexpr std::string_view kCameraLag = "CameraLag";
// Text per control (KeysKey, "Keys.pedal", "Keys.steerLeft"...): its keyboard keys by the names
// input scripts use, comma-separated ("W,Up"), "" for none. Written by the Controls panel; read
// when the game starts. Absent: the control's default keys.
inline constexpr std::string_view kKeysPrefix = "Keys.";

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
inline std::string TrialBestKey(std::string_view course) {
  return std::string(kTrialBestPrefix) + std::string(course);
}
inline std::string TrialSplitKey(std::string_view course, int gate) {
  return std::string(kTrialSplitPrefix) + std::string(course) + "." + std::to_string(gate);
}
inline std::string ChallengeDoneKey(std::string_view id) {
  return std::string(kChallengeDonePrefix) + std::string(id);
}
inline std::string ChallengeProgressKey(std::string_view id) {
  return std::string(kChallengeProgressPrefix) + std::string(id);
}
inline std::string KeysKey(std::string_view controlName) {
  return std::string(kKeysPrefix) + std::string(controlName);
}

}  // namespace bg::pref_keys
