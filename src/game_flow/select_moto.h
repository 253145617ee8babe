// The bike menu: shows one bicycle at a time, steps through them with on-screen arrows or the
// arrow keys, remembers the chosen index and the lock flags in the preference store, shows the
// reward button for a locked bicycle and starts the ride scene.
#pragma once

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/fields.h"

namespace bg {

class Text;

class SelectMoto : public Component {
 public:
  std::vector<Object*> bike;       // the bicycles on display, one per bicycle index
  int selectedBikeIndex = 0;       // the bicycle on display
  Object* buttonReward = nullptr;  // shown exactly while the bicycle on display is locked
  // Lock flag per bicycle, non-zero locked. Scene data gives the first-launch flags; the stored
  // table replaces them at start.
  std::vector<int> IdUnlocked;
  // Optional: the Select button's text, which reads "Selected" while the bicycle on display is
  // the chosen one, so that the player sees what Select did.
  Text* selectLabel = nullptr;
  int chosenBikeIndex = 0;  // the stored choice, the one Play rides

  // Shows only the bicycle at `index`.
  void SelectCharacter(int index);
  void RefreshButton();
  // Step to the next or previous bicycle; nothing past either end.
  void RightArrowButton();
  void LeftArrowButton();
  // Remembers the bicycle on display for the ride scene.
  void SelectMotoButton();
  // Unlocks the bicycle on display and stores the whole lock table (the advertising reward).
  void UnlockedMoto();
  void PlayGame();
  void QuitGame();

  void OnStart() override;
  void OnFrame() override;

  // The ride scene's place in the build.
  static constexpr int kRideSceneBuildIndex = 1;

  static void Describe(Fields<SelectMoto>& f);
  static bool Validate(const SelectMoto& menu, std::string& where, std::string& error);

 private:
  bool IsBikeIndex(int index) const { return index >= 0 && index < static_cast<int>(bike.size()); }
  // The lock flag of bicycle `index`, or null when the table has no such entry.
  int* LockFlag(int index);
  void RefreshSelectLabel();
  void LoadLockTable();
  void StoreLockTable() const;
};

}  // namespace bg
