#include "game_flow/select_moto.h"

#include <algorithm>
#include <optional>

#include "game_flow/pref_keys.h"
#include "game_flow/stored_values.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/ui.h"

namespace bg {
namespace {

constexpr std::string_view kType = "SelectMoto";

void SetActiveIfAlive(Object* object, bool active) {
  if (object && object->alive()) object->SetActive(active);
}

}  // namespace

void SelectMoto::Describe(Fields<SelectMoto>& f) {
  f.Required("bike", &SelectMoto::bike);
  f("selectedBikeIndex", &SelectMoto::selectedBikeIndex).Min(0);
  f.Required("buttonReward", &SelectMoto::buttonReward);
  f("IdUnlocked", &SelectMoto::IdUnlocked);
  f("selectLabel", &SelectMoto::selectLabel)("chosenBikeIndex", &SelectMoto::chosenBikeIndex);
}

bool SelectMoto::Validate(const SelectMoto& menu, std::string& where, std::string& error) {
  const std::size_t bikes = menu.bike.size();
  if (bikes == 0) {
    where = "/bike";
    error = "a bike menu needs at least one bicycle";
    return false;
  }
  if (static_cast<std::size_t>(menu.selectedBikeIndex) >= bikes) {
    where = "/selectedBikeIndex";
    error = std::to_string(menu.selectedBikeIndex) + " is not an index of the " +
            std::to_string(bikes) + " bicycles of \"bike\"";
    return false;
  }
  if (menu.IdUnlocked.size() != bikes) {
    where = "/IdUnlocked";
    error = "has " + std::to_string(menu.IdUnlocked.size()) + " lock flags for " +
            std::to_string(bikes) + " bicycles; give one per bicycle";
    return false;
  }
  return true;
}

void SelectMoto::OnStart() {
  SelectCharacter(selectedBikeIndex);
  // The display follows the stored choice from the next frame on.
  selectedBikeIndex = ReadStoredBikeIndex(*this, kType, static_cast<int>(bike.size()));
  chosenBikeIndex = selectedBikeIndex;
  LoadLockTable();
}

void SelectMoto::OnFrame() {
  if (bike.empty()) return;  // only a menu made in code can have none
  // Only code can put the index out of range here (scene data and the store are checked); fall
  // back once instead of indexing past the arrays every frame.
  if (!IsBikeIndex(selectedBikeIndex)) {
    LogFrom(*this, kType,
            "selectedBikeIndex " + std::to_string(selectedBikeIndex) +
                " is not a bicycle index; showing bicycle 0");
    selectedBikeIndex = 0;
  }
  SelectCharacter(selectedBikeIndex);
  if (const Input* input = engine().services().input) {
    if (input->GetKeyDown(Key::Right)) {
      RightArrowButton();
    } else if (input->GetKeyDown(Key::Left)) {
      LeftArrowButton();
    }
  }
  RefreshButton();
  RefreshSelectLabel();
}

// Every bicycle but the chosen one goes off and the chosen one on. The chosen one is not switched
// off first: the end state is the same, and re-activating it every frame would run its
// components' disable and enable callbacks each frame.
void SelectMoto::SelectCharacter(int index) {
  if (!IsBikeIndex(index)) {
    LogFrom(*this, kType,
            "SelectCharacter: " + std::to_string(index) + " is not a bicycle index; display kept");
    return;
  }
  Object* chosen = bike[static_cast<std::size_t>(index)];
  for (Object* b : bike) {
    if (b != chosen) SetActiveIfAlive(b, false);
  }
  SetActiveIfAlive(chosen, true);
}

int* SelectMoto::LockFlag(int index) {
  if (index < 0 || index >= static_cast<int>(IdUnlocked.size())) return nullptr;
  return &IdUnlocked[static_cast<std::size_t>(index)];
}

void SelectMoto::RefreshButton() {
  const int* flag = LockFlag(selectedBikeIndex);
  SetActiveIfAlive(buttonReward, flag && *flag != 0);
}

void SelectMoto::RefreshSelectLabel() {
  if (!selectLabel || !selectLabel->alive()) return;
  const std::string_view text = selectedBikeIndex == chosenBikeIndex ? "Selected" : "Select";
  if (selectLabel->text != text) selectLabel->text = text;
}

void SelectMoto::RightArrowButton() {
  if (selectedBikeIndex < static_cast<int>(bike.size()) - 1) {
    ++selectedBikeIndex;
    SelectCharacter(selectedBikeIndex);
  }
}

void SelectMoto::LeftArrowButton() {
  if (selectedBikeIndex > 0) {
    --selectedBikeIndex;
    SelectCharacter(selectedBikeIndex);
  }
}

void SelectMoto::SelectMotoButton() {
  chosenBikeIndex = selectedBikeIndex;
  if (Prefs* prefs = engine().services().prefs)
    prefs->SetInt(pref_keys::kIdBike, selectedBikeIndex);
}

void SelectMoto::UnlockedMoto() {
  if (int* flag = LockFlag(selectedBikeIndex); flag && *flag != 0) {
    *flag = 0;
    SetActiveIfAlive(buttonReward, false);
  } else {
    // The next frame's RefreshButton hides it again.
    SetActiveIfAlive(buttonReward, true);
  }
  StoreLockTable();
}

void SelectMoto::PlayGame() {
  engine().LoadScene(kRideSceneBuildIndex);
}

void SelectMoto::QuitGame() {
  if (Device* device = engine().services().device) device->Quit();
}

// A stored count past the scene's table (a damaged store, or a build with fewer bicycles) reads
// only the flags the table has; entries past the stored count keep their scene-data flags.
void SelectMoto::LoadLockTable() {
  const std::optional<int> stored =
      ReadStoredInt(*this, kType, pref_keys::kIdUnlockLength, "keeping the scene's lock flags");
  if (!stored) return;
  const int capacity = static_cast<int>(IdUnlocked.size());
  int count = *stored;
  if (count < 0) {
    LogFrom(*this, kType,
            "the stored \"" + std::string(pref_keys::kIdUnlockLength) + "\" " +
                std::to_string(count) + " is negative; keeping the scene's lock flags");
    return;
  }
  if (count > capacity) {
    LogFrom(*this, kType,
            "the stored \"" + std::string(pref_keys::kIdUnlockLength) + "\" " +
                std::to_string(count) + " exceeds the " + std::to_string(capacity) +
                " lock flags here; reading " + std::to_string(capacity));
    count = capacity;
  }
  for (int i = 0; i < count; ++i) {
    const std::string key = pref_keys::IdUnlockKey(i);
    // A flag stored as text keeps the scene's flag rather than reading as unlocked.
    if (const std::optional<int> flag = ReadStoredInt(
            *this, kType, key, "keeping the scene's flag for bicycle " + std::to_string(i))) {
      IdUnlocked[static_cast<std::size_t>(i)] = *flag;
    }
  }
}

void SelectMoto::StoreLockTable() const {
  Prefs* prefs = engine().services().prefs;
  if (!prefs) return;
  prefs->SetInt(pref_keys::kIdUnlockLength, static_cast<int>(IdUnlocked.size()));
  for (std::size_t i = 0; i < IdUnlocked.size(); ++i)
    prefs->SetInt(pref_keys::IdUnlockKey(static_cast<int>(i)), IdUnlocked[i]);
}

}  // namespace bg
