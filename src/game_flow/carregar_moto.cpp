#include "game_flow/carregar_moto.h"

#include "game_flow/stored_values.h"
#include "rider/player_mode.h"

namespace bg {
namespace {

constexpr std::string_view kType = "CarregarMoto";

void SetActiveIfAlive(Object* object, bool active) {
  if (object && object->alive()) object->SetActive(active);
}

}  // namespace

void CarregarMoto::Describe(Fields<CarregarMoto>& f) {
  f.Required("bike", &CarregarMoto::bike);
  f("selectedBikeIndex", &CarregarMoto::selectedBikeIndex).Min(0);
}

bool CarregarMoto::Validate(const CarregarMoto& loader, std::string& where, std::string& error) {
  if (!loader.bike.empty()) return true;
  where = "/bike";
  error = "the ride scene's loader needs at least one bicycle";
  return false;
}

// A stored index this scene does not have (a damaged store, or a menu listing more bicycles)
// rides bicycle 0 rather than none.
void CarregarMoto::OnStart() {
  selectedBikeIndex = ReadStoredBikeIndex(*this, kType, static_cast<int>(bike.size()));
  ActivateBike(selectedBikeIndex);
}

// The chosen bicycle is never switched off on the way: its bodies and joints would be taken out
// of the simulation and put back for nothing.
void CarregarMoto::ActivateBike(int index) {
  if (index < 0 || index >= static_cast<int>(bike.size())) {
    LogFrom(*this, kType,
            "ActivateBike: " + std::to_string(index) + " is not a bicycle index; nothing changed");
    return;
  }
  Object* chosen = bike[static_cast<std::size_t>(index)];
  for (Object* b : bike) {
    if (b != chosen) SetActiveIfAlive(b, false);
  }
  SetActiveIfAlive(chosen, true);
  if (PlayerMode* mode = PlayerMode::Of(scene())) mode->SetBicycle(chosen);
}

}  // namespace bg
